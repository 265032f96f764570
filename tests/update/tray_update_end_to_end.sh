#!/usr/bin/env bash
# The tray program replaces itself: a copy of the real application folder
# (build 100) runs under Xvfb with a tray; scripts/make-release.sh publishes
# the same program as build 101 on nginx on loopback. The running program
# must install it, quit, and the new build must be started in its place.
#   tray_update_end_to_end.sh KALENDRA SOURCE_DIR
set -euo pipefail
kalendra=$1 source_dir=$2

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/kalendra.log" ] && cat "$work/kalendra.log" >&2; exit 1; }

# Copies of the built application folder with the build number changed.
app_src=$(cd "$(dirname "$kalendra")/../.." && pwd)
copy_app() {
  mkdir -p "$(dirname "$1")"
  cp -a "$app_src" "$1"
  sed -i "/<key>CFBundleVersion<\/key>/{n;s|<string>[^<]*</string>|<string>$2</string>|}" "$1/Contents/Info.plist"
  grep -q "<string>$2</string>" "$1/Contents/Info.plist" || fail "could not set the build of $1"
}
installed="$work/opt/Kalendra.app"
copy_app "$installed" 100
copy_app "$work/next/Kalendra.app" 101
"$source_dir/scripts/make-release.sh" --app "$work/next/Kalendra.app" "$work/site" >/dev/null

# nginx on a free loopback port.
port=
for _ in 1 2 3 4 5; do
  candidate=$((20000 + RANDOM % 30000))
  mkdir -p "$work/nginx"
  cat >"$work/nginx/nginx.conf" <<CONF
daemon off; master_process off; worker_processes 1; pid $work/nginx/nginx.pid; error_log $work/nginx/error.log;
events { worker_connections 64; }
http {
  access_log $work/nginx/access.log;
  client_body_temp_path $work/nginx; proxy_temp_path $work/nginx; fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx; scgi_temp_path $work/nginx;
  server { listen 127.0.0.1:$candidate; root $work/site; }
}
CONF
  /usr/sbin/nginx -p "$work/nginx" -e "$work/nginx/error.log" -c "$work/nginx/nginx.conf" &
  nginx=$!
  for _ in $(seq 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then port=$candidate; break; fi
    kill -0 "$nginx" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$port" ]; then pids+=("$nginx"); break; fi
  kill "$nginx" 2>/dev/null || true
done
[ -n "$port" ] || fail "nginx did not start"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb VELICOR_SITE="http://127.0.0.1:$port/"
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Not the first launch: no settings window in the way.
mkdir -p "$XDG_CONFIG_HOME/Velicor" && printf '[General]\nhasLaunchedBefore=true\n' >"$XDG_CONFIG_HOME/Velicor/settings.ini"

trayer --edge top --align right --widthtype request --height 32 --transparent false &
pids+=($!)
sleep 1

"$installed/Contents/bin/kalendra" >"$work/kalendra.log" 2>&1 &
old=$!
pids+=("$old")

# The old process installs build 101 and ends by itself.
for _ in $(seq 600); do kill -0 "$old" 2>/dev/null || break; sleep 0.1; done
kill -0 "$old" 2>/dev/null && fail "the running program did not end after the update"
wait "$old" || fail "the old program ended with an error status"
grep -q "Velicor: updating from build 100 to 101" "$work/kalendra.log" || fail "no update was logged"
grep -q "<string>101</string>" "$installed/Contents/Info.plist" || fail "build 101 is not installed"

# The new build runs from the same place: its entry starts the tray program's part.
new=
for _ in $(seq 100); do
  for proc in /proc/[0-9]*; do
    case "$(readlink "$proc/exe" 2>/dev/null)" in
      "$installed/Contents/bin/kalendra" | "$installed/Contents/libexec/kalendra/kalendra-app") ;;
      *) continue ;;
    esac
    pid=${proc#/proc/}
    [ "$pid" != "$old" ] && new=$pid && break
  done
  [ -n "$new" ] && break
  sleep 0.1
done
[ -n "$new" ] || fail "the new build was not started"
pids+=("$new")
# It stays up (it finds itself current: no second update), and nothing is left beside it.
sleep 3
kill -0 "$new" 2>/dev/null || fail "the new build did not keep running"
[ "$(grep -c 'Velicor: updating' "$work/kalendra.log")" -eq 1 ] || fail "the new build updated again"
[ "$(ls -A "$work/opt")" = "Kalendra.app" ] || fail "left beside the application: $(ls -A "$work/opt")"
kill "$new"
for _ in $(seq 50); do kill -0 "$new" 2>/dev/null || break; sleep 0.1; done
echo "tray update end-to-end run passed"
