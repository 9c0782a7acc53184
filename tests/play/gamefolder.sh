# The game folder that ./play prepares: shipped files refreshed on every start, a player's
# settings kept, the defaults only where there are none.
set -euo pipefail
src=${ZR_SOURCE_DIR:?}
data=${ZR_DATA_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
prepare() { "$src/scripts/prepare-game-folder" "$data" "$work/game"; }

prepare
for f in "$data"/zrtab*.pcx "$data/zrpic.pcx" "$data/zrset.dat"; do
    cmp -s "$f" "$work/game/$(basename "$f")" || fail "$(basename "$f") not prepared"
done

# A player's settings and own map stay; a damaged shipped map is restored.
printf 'mine' >"$work/game/zrset.dat"
printf 'own map' >"$work/game/zrtab50.pcx"
first=$(basename "$(ls "$data"/zrtab*.pcx | head -1)")
printf 'broken' >"$work/game/$first"
prepare
[ "$(cat "$work/game/zrset.dat")" = mine ] || fail "the player's settings were replaced"
[ "$(cat "$work/game/zrtab50.pcx")" = "own map" ] || fail "the player's map was touched"
cmp -s "$data/$first" "$work/game/$first" || fail "the shipped map was not refreshed"

# Without built data: a clear message and a failure, nothing made.
mkdir "$work/empty"
if "$src/scripts/prepare-game-folder" "$work/empty" "$work/other" 2>"$work/err"; then
    fail "prepared a folder from nothing"
fi
[ -s "$work/err" ] || fail "no message"
[ ! -e "$work/other" ] || fail "a folder was made"
echo ok
