# Helpers of the network battle tests: zr-sim hosts on a port of its own choosing (no two tests
# share one) and tells it through a FIFO; joined machines start once it listens.
sim="$ZR_BIN_DIR/zr-sim"
map="$ZR_DATA_DIR/zrtab01.pcx"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# Six colours, eight cursors: A and B steered by keys of their own on every machine's key file.
cursors=(--cursor A,0,20,20 --cursor B,1,26,20 --cursor C,2,80,50 --cursor D,3,86,50
    --cursor E,4,140,80 --cursor F,5,134,82 --cursor G,0,60,60 --cursor H,1,100,60)
keysets=(--keyset A,72,80,75,77 --keyset B,17,31,30,32 --keyset C,23,37,36,38
    --keyset D,20,34,33,35 --keyset E,2,3,4,5 --keyset F,6,7,8,9)

# keyfile FILE UP DOWN: a cursor driven up, then down, then up again, with a gap between.
keyfile() {
    printf '%s\n' "3 $2 1" "70 $2 0" "90 $3 1" "200 $3 0" "260 $2 1" "330 $2 0" >"$1"
}

# host NAME ARGS...: starts a host in the background; its port ends up in $port.
host() {
    local name=$1
    shift
    mkfifo "$work/$name.port"
    "$sim" "$map" "${cursors[@]}" "${keysets[@]}" --host 0 --ready "$work/$name.port" "$@" \
        >"$work/$name.out" 2>"$work/$name.err" &
    hostpid=$!
    # Opened for reading and writing, so that a host that dies before listening cannot leave the
    # open waiting for a writer.
    local fd
    exec {fd}<>"$work/$name.port"
    read -r -t 30 -u "$fd" port || { echo "FAIL: no host"; cat "$work/$name.err"; exit 1; }
    exec {fd}<&-
}

# same A B: files A and B are equal, else the test fails naming them.
same() {
    cmp -s "$1" "$2" || { echo "FAIL: $1 and $2 differ"; failed=1; }
}
failed=0
