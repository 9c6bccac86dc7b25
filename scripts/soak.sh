#!/usr/bin/env bash
# Kills the game with kill -9 at random moments of an autoplayed stage, N times, going on from the
# save each time, and checks every reopened save: it opens (no copy moved aside), its battle
# snapshot is whole (board, moves, wave, castle and grid height together, or none), and no wave
# once committed is lost while the battle goes on. Ends with a run that must play a wave on.
#   scripts/soak.sh [KILLS (100)] [BUILD_DIR (build)]
set -uo pipefail
cd "$(dirname "$0")/.."
kills=${1:-100}
game="${2:-build}/tilekeep"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
save="$work/save.db"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

failed_opens=0 torn=0 lost=0 last_wave=0 snapshots=0 highest=0
# The store of the save as "key=value" lines, from a dump in the lobby; fails when it does not open.
store_of() {
    printf 'dump\n' | "$game" sim --scene SelectScene --save "$save" --script - 2>"$work/check.err" |
        python3 -c 'import json,sys; d=json.loads(sys.stdin.readline()); [print(f"{k}={v}") for k,v in d["store"].items()]'
}
value() { grep -m1 "^$1=" "$work/store.txt" | cut -d= -f2-; }

for ((i = 1; i <= kills; i++)); do
    script='autoplay\n'
    [ -n "$(value unitState 2>/dev/null)" ] && script='press ContinueButton\nautoplay\n'
    # A player past the tutorial, so every run plays stage 1.
    { cat scripts/past_tutorial.txt; printf "set LatestStage int 1\n$script"; } |
        "$game" sim --save "$save" --seed "$i" --script - >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v s="$RANDOM" 'BEGIN { srand(s); printf "%.2f", 0.2 + rand() * 2.8 }')"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null

    if ! store_of >"$work/store.txt" || ls "$work" | grep -q corrupt; then
        failed_opens=$((failed_opens + 1))
        echo "kill $i: the save did not open: $(cat "$work/check.err")"
        continue
    fi
    if [ -n "$(value unitState)" ]; then
        wave=$(value 1Stage_ProgressWave)
        for key in moveCount castleHP GridHeight 1Stage_ProgressWave; do
            if [ -z "$(value $key)" ]; then
                torn=$((torn + 1))
                echo "kill $i: the snapshot lacks $key"
                break
            fi
        done
        if [ -n "$wave" ] && [ "$last_wave" -gt 0 ] && [ "$wave" -lt "$last_wave" ]; then
            lost=$((lost + 1))
            echo "kill $i: wave $wave after wave $last_wave was committed"
        fi
        last_wave=${wave:-0}
        snapshots=$((snapshots + 1))
        [ "$last_wave" -gt "$highest" ] && highest=$last_wave
    else
        last_wave=0 # the battle ended (cleared, lost or left): a new one starts at its first wave
    fi
done

# The save plays on: one wave from where it stands.
script='autoplay 1\n'
[ -n "$(value unitState)" ] && script='press ContinueButton\nautoplay 1\n'
{ cat scripts/past_tutorial.txt; printf "set LatestStage int 1\n$script"; } |
    timeout 600 "$game" sim --save "$save" --script - >/dev/null 2>&1
plays_on=$?
echo "soak: $kills kills ($snapshots with a battle saved, up to wave $highest), $failed_opens failed opens," \
    "$torn torn snapshots, $lost lost committed waves, final run exit $plays_on"
[ "$failed_opens" -eq 0 ] && [ "$torn" -eq 0 ] && [ "$lost" -eq 0 ] && [ "$plays_on" -eq 0 ]
