# Shell functions shared by the Wine wrapper and the scripts: the private
# 32-bit Wine prefix, a wineserver detached from the caller's pipes, and an
# Xvfb display. Source it from bash; it changes nothing until a function runs.

# Points every Wine command at PREFIX: a 32-bit prefix of our own (never
# ~/.wine), no debug channels, and no Mono or Gecko install prompts.
calltree_wine_env() {
  export WINEPREFIX="$1"
  export WINEARCH=win32
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# The file whose presence says the prefix was booted and configured by
# calltree_prepare_prefix. Bump the number when the settings change.
calltree_prefix_stamp() {
  printf '%s/.calltree-prefix-2' "$WINEPREFIX"
}

# Starts a wineserver for $WINEPREFIX with its stdio on /dev/null, unless
# one runs already, and then one program with its stdio on /dev/null too,
# which starts Wine's system processes (services.exe, explorer.exe, ...).
# Otherwise the first program to run starts them and the server, they keep
# that program's stdout open for as long as the server lives, and whoever
# reads it (ctest) waits for them. It runs under a lock, so that a program
# started at the same moment (ctest runs several) waits until the system
# processes are up instead of starting them. SECONDS is how long the server
# lingers after its last client; empty means until `wineserver -k`.
calltree_start_wineserver() {
  local linger="${1-}"
  mkdir -p "$WINEPREFIX"
  (
    flock 8
    # Exit status 0: it started a server; 2: one was running. Neither the
    # server nor the system processes may inherit the lock (8>&-): they
    # would hold it for as long as they live.
    if wineserver "-p$linger" </dev/null >/dev/null 2>&1 8>&- && [ -f "$WINEPREFIX/system.reg" ]; then
      wine cmd /c exit 0 </dev/null >/dev/null 2>&1 8>&- || true
    fi
  ) 8>"$WINEPREFIX.server-lock"
}

# Boots and configures $WINEPREFIX once (later calls return at once); safe
# when several processes call it together. The settings make tests fast and
# crash-safe: with Managed=N Wine draws captions itself and closes a window
# in milliseconds instead of seconds when no window manager runs, and with
# ShowCrashDialog=0 a crash ends the program instead of opening a modal
# debugger box that would hang the test.
calltree_prepare_prefix() {
  local stamp
  stamp="$(calltree_prefix_stamp)"
  [ -f "$stamp" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 8
    [ -f "$stamp" ] && exit 0
    echo "Preparing the Wine prefix $WINEPREFIX (once, about 15 s)..." >&2
    calltree_start_wineserver 30 8>&-
    # The lock is closed for Wine here too (8>&-).
    wineboot -i </dev/null >/dev/null 2>&1 8>&- || exit 1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
      </dev/null >/dev/null 2>&1 8>&- || exit 1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      </dev/null >/dev/null 2>&1 8>&- || exit 1
    # Wine draws "MS Sans Serif" and the caption buttons with the fonts of
    # the fonts-wine package, but finds them only in the prefix's Fonts
    # folder; without them the dialog comes out in DejaVu Sans, a fifth wider.
    if [ -d /usr/share/wine/fonts ]; then
      mkdir -p "$WINEPREFIX/drive_c/windows/Fonts" &&
        cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" || exit 1
    fi
    touch "$stamp"
  ) 8>"$WINEPREFIX.lock"
}

# Starts Xvfb on a free display, with any extra Xvfb ARGS, and exports
# DISPLAY. Sets CALLTREE_XVFB_PID for calltree_stop_xvfb.
calltree_start_xvfb() {
  local fdfile display="" i
  fdfile="$(mktemp)"
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp "$@" 9>"$fdfile" \
    </dev/null >/dev/null 2>&1 &
  CALLTREE_XVFB_PID=$!
  # Xvfb writes the display number and a newline once it accepts clients.
  for i in $(seq 200); do
    if [ "$(wc -l <"$fdfile")" -ge 1 ]; then
      display="$(tr -dc 0-9 <"$fdfile")"
      break
    fi
    kill -0 "$CALLTREE_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$fdfile"
  if [ -z "$display" ]; then
    echo "Xvfb did not start" >&2
    calltree_stop_xvfb
    return 1
  fi
  export DISPLAY=":$display"
}

calltree_stop_xvfb() {
  if [ -n "${CALLTREE_XVFB_PID-}" ]; then
    kill "$CALLTREE_XVFB_PID" 2>/dev/null || true
    wait "$CALLTREE_XVFB_PID" 2>/dev/null || true
    CALLTREE_XVFB_PID=""
  fi
}

# Exports a DISPLAY when there is none: one Xvfb shared by every program of
# $WINEPREFIX, started by the first. Wine ties its desktop to the display its
# session started on, so programs on displays of their own break each other.
# The Xvfb ends by itself 10 s after its last client has gone (Wine's desktop
# process stays connected while the wineserver lives); one short client
# right away starts that count for runs that never open a window.
calltree_shared_xvfb() {
  local file="$WINEPREFIX.display" display pid
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 8
    if read -r display pid <"$file" 2>/dev/null && kill -0 "$pid" 2>/dev/null; then
      exit 0
    fi
    calltree_start_xvfb -terminate 10 8>&- || exit 1
    xdpyinfo >/dev/null 2>&1 || true
    echo "$DISPLAY $CALLTREE_XVFB_PID" >"$file"
  ) 8>"$WINEPREFIX.display-lock" || return 1
  read -r display pid <"$file" || return 1
  export DISPLAY="$display"
}

# Waits until FILE has a line starting with READY, which the scripted users
# (screenshot_pose.exe, run_demo.exe) print once the window is set up, for
# at most TENTHS tenths of a second or until process PID ends. Succeeds when
# the line came.
calltree_wait_for_ready() {
  local file="$1" pid="$2" tenths="$3" _
  for _ in $(seq "$tenths"); do
    grep -q '^READY' "$file" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q '^READY' "$file" 2>/dev/null
}
