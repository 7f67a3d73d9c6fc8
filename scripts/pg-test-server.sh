#!/usr/bin/env bash
# A private PostgreSQL 15 server for the tests, on 127.0.0.1 at a free port, with password
# authentication for a generated test role and an empty database retidos_test.
#
#   eval "$(bash scripts/pg-test-server.sh start)"   # exports RETIDOS_PG_URI and RETIDOS_PG_DIR
#   bash scripts/pg-test-server.sh env                # the same lines for the running server
#   bash scripts/pg-test-server.sh stop               # stops it and removes its folder
#
# Only the export lines go to standard output; progress and errors go to standard error.
set -euo pipefail

bin=/usr/lib/postgresql/15/bin
# RETIDOS_PG_STATE names the state file, so that two test runs on one machine keep apart.
state_file="${RETIDOS_PG_STATE:-${TMPDIR:-/tmp}/retidos-pg-test.state}"
role=retidos_test
database=retidos_test
system_user=retidos-pg

# initdb refuses to run as root: as root the server runs as a system user of its own.
as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$system_user" -- "$@"
  else
    "$@"
  fi
}

ensure_system_user() {
  [ "$(id -u)" -eq 0 ] || return 0
  id "$system_user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --shell /usr/sbin/nologin "$system_user"
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

print_env() {
  # shellcheck source=/dev/null
  . "$state_file"
  echo "export RETIDOS_PG_URI=postgresql://$role:$password@127.0.0.1:$port/$database"
  echo "export RETIDOS_PG_DIR=$dir"
}

init_cluster() {
  local dir=$1 password=$2
  printf '%s\n' "$password" >"$dir/pwfile"
  chmod 600 "$dir/pwfile"
  [ "$(id -u)" -ne 0 ] || chown -R "$system_user" "$dir"
  as_server_user "$bin/initdb" -D "$dir/data" -U "$role" --pwfile="$dir/pwfile" \
    --auth=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    return 1
  }
  rm -f "$dir/pwfile"
}

# Tries a few random ports: another process may take a port between the check and the start.
start_server() {
  local dir=$1
  for _ in 1 2 3 4 5 6 7 8; do
    local port=$((20000 + RANDOM % 40000))
    port_in_use "$port" && continue
    if as_server_user "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-p $port -k $dir -c listen_addresses=127.0.0.1" start >/dev/null; then
      echo "$port"
      return 0
    fi
  done
  cat "$dir/server.log" >&2
  return 1
}

start() {
  if [ -f "$state_file" ]; then
    echo "Servidor de teste já iniciado ($state_file)." >&2
    print_env
    return 0
  fi
  ensure_system_user
  local dir password port
  dir=$(mktemp -d "${TMPDIR:-/tmp}/retidos-pg.XXXXXX")
  chmod 755 "$dir"
  password=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
  init_cluster "$dir" "$password"
  port=$(start_server "$dir")
  PGPASSWORD="$password" "$bin/createdb" -h 127.0.0.1 -p "$port" -U "$role" "$database"
  printf 'dir=%q\nport=%q\npassword=%q\n' "$dir" "$port" "$password" >"$state_file"
  chmod 600 "$state_file"
  echo "Servidor PostgreSQL de teste em 127.0.0.1:$port." >&2
  print_env
}

stop() {
  local dir=${RETIDOS_PG_DIR:-}
  if [ -f "$state_file" ]; then
    # shellcheck source=/dev/null
    . "$state_file"
  fi
  if [ -z "$dir" ] || [ ! -d "$dir" ]; then
    rm -f "$state_file"
    return 0
  fi
  as_server_user "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  rm -f "$state_file"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  env)
    [ -f "$state_file" ] || { echo "Nenhum servidor de teste iniciado." >&2; exit 1; }
    print_env
    ;;
  *)
    echo "Uso: $0 start|stop|env" >&2
    exit 2
    ;;
esac
