#!/bin/sh
# Validates vel_checker's SARIF with Microsoft's SARIF multitool: the sample
# client (no finding), a fixture with findings of several rules and one with
# a file that cannot be read, each checked by itself and all in one run. Any
# error or warning the multitool reports fails the run (it exits 0 on them,
# so its own log is read back), and so does a log it cannot read.
#   sh tests/sarif/validate.sh CHECKER
set -eu
checker="$1"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
tool="$here/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool"
[ -x "$tool" ] || { echo "no SARIF multitool: run sh tools/deps.sh" >&2; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/vel-sarif.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# A fixture laid over a copy of the sample client, as the checker's tests do.
client_with() {
  mkdir -p "$work/$1"
  cp -R "$root/examples/client/ini" "$work/$1/"
  [ ! -d "$root/tests/tools/fixtures/$1/ini" ] || cp -R "$root/tests/tools/fixtures/$1/ini" "$work/$1/"
  [ -z "${2:-}" ] || rm -f "$work/$1/$2"
}
client_with several-rules
client_with missing-change-list ini/EffectChange.ini

status=0
# validate NAME EXPECTED-EXIT FOLDER...: the checker's SARIF on the folders, validated.
validate() {
  name="$1"
  expected="$2"
  shift 2
  code=0
  "$checker" "$@" --format sarif --output "$work/$name.sarif" || code=$?
  if [ "$code" -ne "$expected" ]; then
    echo "$name: checker exit $code, expected $expected"
    status=1
    return
  fi
  "$tool" validate --log ForceOverwrite --output "$work/$name.out.sarif" "$work/$name.sarif" \
    >"$work/$name.log" 2>&1 || true
  if /usr/bin/python3 - "$work/$name.out.sarif" "$work/$name.sarif" <<'PY'
import json, sys
out = json.load(open(sys.argv[1], encoding="utf-8"))
checked = json.load(open(sys.argv[2], encoding="utf-8"))
bad = [r for run in out["runs"] for r in run.get("results", [])
       if r.get("level", "warning") in ("error", "warning")]
for r in bad:
    print("  %s %s %s" % (r.get("level", "warning"), r["ruleId"], json.dumps(r["message"])))
results = sum(len(run["results"]) for run in checked["runs"])
print("  %d runs, %d results, %d problems" % (len(checked["runs"]), results, len(bad)))
sys.exit(1 if bad else 0)
PY
  then
    echo "$name: valid"
  else
    echo "$name: the SARIF multitool reports problems"
    cat "$work/$name.log"
    status=1
  fi
}
validate sample 0 "$root/examples/client"
validate several-rules 1 "$work/several-rules"
validate missing-file 2 "$work/missing-change-list"
validate all-in-one-run 2 "$root/examples/client" "$work/several-rules" "$work/missing-change-list"
exit "$status"
