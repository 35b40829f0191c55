#!/usr/bin/env bash
# The About window of the Windows edition under Wine, driven as a user would
# with xdotool:  about_window_test.sh SCR PROBE SWITCH
# It opens with SWITCH, passes about_probe's checks, hands the page to the
# browser once per click on "Visit website" and stays open, and Alt+F4 ends
# the process with exit code 0. Runs on the DISPLAY (1280 x 720) and in the
# WINEPREFIX of the Windows test run; WINE names the wine to use.
set -uo pipefail
scr=$1 probe=$2 switch=$3
wine=${WINE:-wine}
website="https://quillmere.example/?utm_source=About"

work=$(mktemp -d)
pid=""
cleanup() {
  if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" 2>/dev/null
  fi
  timeout 30 "$wine" reg delete 'HKCU\Software\Wine\WineBrowser' /v Browsers /f >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
probe() { timeout 60 "$wine" "$probe" "$@" | tr -d '\r'; }

# Wine hands https addresses to the programs listed under Browsers: here a
# script that writes the address down instead of a browser.
cat > "$work/browser" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >> "$work/opened"
EOF
chmod +x "$work/browser"
timeout 30 "$wine" reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$work/browser" /f >/dev/null ||
  fail "cannot set Wine's browser"
opened() { [[ -f "$work/opened" ]] && wc -l < "$work/opened" || echo 0; }

timeout 120 "$wine" "$scr" "$switch" &
pid=$!
for _ in $(seq 1 100); do
  probe exists && break
  kill -0 "$pid" 2>/dev/null || fail "$switch ended without showing the About window"
  sleep 0.2
done
probe exists || fail "no About window within 20 s"

probe check "$(timeout 30 "$wine" winepath -w "$scr" | tr -d '\r')" || fail "the window is not as it should be"

read -r x y < <(probe button) || fail "no button"
for click in 1 2; do
  xdotool mousemove "$x" "$y" click 1
  for _ in $(seq 1 100); do
    [[ $(opened) -ge $click ]] && break
    sleep 0.2
  done
  [[ $(opened) -eq $click ]] || fail "click $click opened the page $(opened) times"
  kill -0 "$pid" 2>/dev/null && probe exists || fail "the window closed after click $click"
done
while read -r address; do
  [[ "$address" == "$website" ]] || fail "the browser got '$address', expected '$website'"
done < "$work/opened"

xdotool key alt+F4
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "Alt+F4 did not end the process within 20 s"
wait "$pid"
status=$?
pid=""
[[ $status -eq 0 ]] || fail "exit code $status after Alt+F4"
echo "ok: $switch"
