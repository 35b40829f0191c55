# Sourced by the scripts that need an X display (test, bench, test-windows,
# test-debian13).
#
#   start_xvfb NAME WIDTHxHEIGHTxDEPTH
# When $DISPLAY answers, does nothing. Otherwise starts Xvfb on the first free
# display number from 90 and exports DISPLAY; another user's server taking
# the same number at the same moment moves it on to the next. NAME begins the
# error message when no server comes up.
#   stop_xvfb
# Ends the server start_xvfb started, if any: call it from the EXIT trap.

xvfb_pid=""

stop_xvfb() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=""
}

start_xvfb() {
  local who=$1 screen=$2 n=90 tries
  if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  for tries in 1 2 3 4 5; do
    while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
    # -noreset: a server that resets whenever its last client leaves refuses
    # the connections that arrive meanwhile, and tests start clients all the time.
    Xvfb ":$n" -noreset -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 1 200); do
      xdpyinfo >/dev/null 2>&1 && return 0
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    if kill -0 "$xvfb_pid" 2>/dev/null; then
      stop_xvfb
      echo "$who: Xvfb did not answer on $DISPLAY" >&2
      exit 1
    fi
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    n=$((n + 1))
  done
  echo "$who: Xvfb did not start (tried $tries display numbers up to :$((n - 1)))" >&2
  exit 1
}
