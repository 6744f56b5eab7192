#!/usr/bin/env bash
# Starts the built program headless with a map on its command line, hands a second map to it
# from a second start, closes it, and checks that both maps were opened and the run ended well.
set -u
program=$1
stock_map=$2 # a map the program's own code wrote
work=$(mktemp -d)
trap 'kill "${first:-}" 2>/dev/null; rm -rf "$work"' EXIT
# A runtime folder of its own, so the two starts meet each other and no other program.
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
# A temporary folder of its own too, so no other run's recovery copies are offered.
mkdir -p "$work/tmp"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
export TMPDIR=$work/tmp QT_QPA_PLATFORM=offscreen
mkdir -p "$work/maps" "$work/config/Nodara/registry"
cp "$stock_map" "$work/maps/first.ndp"
cp "$stock_map" "$work/maps/second map.ndp"
# The log tells when start-up has completed. No update check: a first run's notice would wait
# for a person, and there is no service to ask.
cat > "$work/config/Nodara/registry/user.reg" <<REG
; Nodara registry
[Software\\Tarnvale\\Nodara 2.0 QX\\Options]
"MakeLog"=dword:00000001
"LogFilePath"=sz:"$work"
[Software\\Tarnvale\\Nodara 2.0 QX\\AutoUpdate]
"CheckInterval"=dword:00000000
REG
log="$work/Nodara 2.0 QX.log"

wait_for() { # pattern file seconds
    for _ in $(seq 1 $(( $3 * 10 ))); do
        grep -q "$1" "$2" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "timed out waiting for '$1' in $2"; cat "$2" 2>/dev/null; return 1
}

"$program" "$work/maps/first.ndp" > "$work/first.out" 2>&1 &
first=$!
wait_for "End InitInstance" "$log" 60 || exit 1
grep -q "Command line = FileOpen: 1: $work/maps/first.ndp" "$log" || { echo "no file opened"; exit 1; }

# A second start hands its file over and ends at once, with the status of a start-up that
# declined (0); one that ran on its own would still be running.
timeout 60 "$program" "$work/maps/second map.ndp" > "$work/second.out" 2>&1
status=$?
[ "$status" -ne 124 ] || { echo "the second start ran on its own or hung"; exit 1; }
[ "$status" -eq 0 ] || { echo "the second start ended with status $status"; exit 1; }

kill -TERM "$first"
for _ in $(seq 1 300); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$first" 2>/dev/null; then echo "the program did not close"; exit 1; fi
wait "$first"
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; cat "$work/first.out"; exit 1; }

profile=$(cat "$work/config/Nodara/registry/user.reg")
for expected in "LastClose" "first.ndp" "second map.ndp"; do
    grep -q "$expected" <<<"$profile" || { echo "profile lacks $expected"; echo "$profile"; exit 1; }
done
echo "smoke test passed"
