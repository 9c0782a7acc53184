# The pattern page is shown through its colour table in the window, 4:3, centred when the window
# is resized.
. "$(dirname "$0")/helpers.bash"
startx
startshowcase --page 2 --exit-after 600

geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 960x720 ] || fail "window is $geometry, not three times 320x240 on a 1280x1024 screen"

# Expected colours: 6-bit components (63,0,0), (0,32,0), (5,10,60), (63,63,63) as 8 bits.
RED=FF0000 GREEN=008200 BLUE=1428F3 WHITE=FFFFFF BLACK=000000

# Checks pixels given as "x y colour" lines against a screenshot of the window.
check() {
    local shot=$1 failed=0
    while read -r x y want; do
        got=$(pixel "$shot" "$x" "$y")
        [ "$got" = "$want" ] || { echo "pixel ($x,$y) is $got, not $want" >&2; failed=1; }
    done
    [ "$failed" = 0 ] || fail "wrong picture in $shot"
}

waitpixel "$work/whole.png" 5 5 "$RED"
# Scale 3 across, 3.6 down: the quadrants meet at (480, 360); the 60x50 block at page (40, 25)
# covers 120..299 across and 90..269 down, a square.
check "$work/whole.png" <<END
5 5 $RED
954 5 $GREEN
5 714 $BLUE
954 714 $WHITE
478 358 $RED
482 358 $GREEN
478 362 $BLUE
482 362 $WHITE
121 91 $WHITE
298 91 $WHITE
121 268 $WHITE
298 268 $WHITE
118 180 $RED
301 180 $RED
210 88 $RED
210 271 $RED
END

# A wider window keeps the shape: the same picture, bars of 120 at either side.
# (moved to the corner first: a screenshot only holds what is on the screen)
# Asked again until it holds: a size the backend was still settling when the window appeared
# may come after ours.
resized() {
    local geometry
    if ! geometry=$(xdotool getwindowgeometry "$wid" 2>/dev/null); then
        findwindow "$apppid"
        return 1
    fi
    [ "$(sed -n 's/.*Position: \([0-9,]*\).*/\1/p;s/.*Geometry: //p' <<<"$geometry" | tr '\n' ' ')" = \
        "0,0 1200x720 " ] && return
    xdotool windowmove "$wid" 0 0 windowsize "$wid" 1200 720 2>/dev/null || true
    return 1
}
waituntil resized || fail "the window was not resized"
# The picture follows the new size at the next present: the bars appear at either side.
waitpixel "$work/wide.png" 60 360 "$BLACK"
check "$work/wide.png" <<END
60 360 $BLACK
118 360 $BLACK
1081 360 $BLACK
1140 360 $BLACK
122 5 $RED
1077 5 $GREEN
241 91 $WHITE
418 268 $WHITE
238 180 $RED
END

xdotool key Escape
waitshowcase
[ "$status" = 0 ] || fail "zr-showcase ended with status $status"

# The shown page is live while a key is awaited: a block drawn into it appears, and so does a
# new colour table, with no other call. The block is page 20..39 x 150..169 in the blue quadrant.
startshowcase --console --page 2 --exit-after 600
xdotool windowmove "$wid" 0 0
waitpixel "$work/before.png" 90 575 "$BLUE"
check "$work/before.png" <<END
90 575 $BLUE
5 5 $RED
END
xdotool key space
waitpixel "$work/block.png" 90 575 "$GREEN"
check "$work/block.png" <<END
90 575 $GREEN
55 575 $BLUE
5 5 $RED
END
xdotool key r
waitpixel "$work/recoloured.png" 5 5 0000FF
check "$work/recoloured.png" <<END
90 575 $GREEN
5 5 0000FF
954 5 $GREEN
END
xdotool key Escape
waitshowcase
[ "$status" = 0 ] || fail "zr-showcase ended with status $status"
