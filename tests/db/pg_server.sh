#!/bin/sh
# pg_server.sh start STATE PG_BINDIR MODULE LIB_DIR DATA_FILE EXTENSION_FILE...
# pg_server.sh stop STATE
# The PostgreSQL server of the database tests (a CTest fixture).
#
# start makes a private copy of the server's tree in a fresh folder under
# /tmp: the server programs copied (the server finds its share and library
# folders from its own place), every other file of those folders linked,
# and the extension's module, the qv libraries and its control and SQL
# files copied in, so that CREATE EXTENSION qv works without installing
# anything into the system's PostgreSQL folders. It then runs initdb and
# starts the server listening on a Unix socket in that folder only
# (listen_addresses ''), with trust authentication for that socket, which
# only the folder's owner can reach (mode 0700). As root (CI), the server
# runs as the unprivileged user nobody, since PostgreSQL refuses root.
# The fixture then runs CREATE EXTENSION qv in the database postgres.
# DATA_FILE is copied to files/ in the folder for the foreign tables.
# STATE receives the connection settings (shell assignments) or, when the
# server programs are absent, "skip=REASON".
#
# With QV_PG_SKIP set (a build with sanitizers, whose module the server
# cannot load without their runtime), STATE says skip with that reason.
#
# stop stops the server and removes the folder.
set -eu
command=$1 state=$2
shift 2

as_server() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}

if [ "$command" = stop ]; then
  [ -f "$state" ] || exit 0
  root=$(sed -n 's/^QV_PG_ROOT=//p' "$state")
  bindir=$(sed -n 's/^QV_PG_SERVER_BIN=//p' "$state")
  if [ -n "$root" ] && [ -d "$root" ]; then
    as_server "$bindir/pg_ctl" -D "$root/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$root"
  fi
  rm -f "$state"
  exit 0
fi

pg_bindir=$1 module=$2 libdir=$3 data_file=$4
shift 4
rm -f "$state"
if [ -n "${QV_PG_SKIP:-}" ]; then
  echo "skip=$QV_PG_SKIP" >"$state"
  echo "database tests skipped: $QV_PG_SKIP"
  exit 0
fi
for program in postgres initdb pg_ctl psql; do
  if [ ! -x "$pg_bindir/$program" ]; then
    echo "skip=no $pg_bindir/$program (Debian's postgresql-15)" >"$state"
    echo "PostgreSQL server programs absent: database tests skipped"
    exit 0
  fi
done
pg_config=$pg_bindir/pg_config
[ -x "$pg_config" ] || pg_config=pg_config
sharedir=$("$pg_config" --sharedir)
pkglibdir=$("$pg_config" --pkglibdir)

root=$(mktemp -d /tmp/qv-pg.XXXXXXXX)
# Each folder of the tree in the private copy at the same place under
# $root/tree, so that the relative paths between them hold.
tree=$root/tree
mkdir -p "$tree$pg_bindir" "$tree$sharedir/extension" "$tree$pkglibdir" "$root/files" "$root/socket"
for program in postgres initdb pg_ctl; do
  cp "$pg_bindir/$program" "$tree$pg_bindir/"
done
for entry in "$sharedir"/*; do
  [ "$(basename "$entry")" = extension ] || ln -s "$entry" "$tree$sharedir/"
done
for entry in "$sharedir"/extension/* "$pkglibdir"/*; do
  case $entry in
    "$sharedir"/*) ln -s "$entry" "$tree$sharedir/extension/" ;;
    *) ln -s "$entry" "$tree$pkglibdir/" ;;
  esac
done
for f in "$@"; do cp "$f" "$tree$sharedir/extension/"; done
cp "$module" "$tree$pkglibdir/"
for lib in "$libdir"/libqv*.so.1; do cp -L "$lib" "$tree$pkglibdir/"; done
cp "$data_file" "$root/files/"
chmod -R a+rX "$tree" "$root/files"
chmod 0700 "$root/socket"
if [ "$(id -u)" = 0 ]; then chown -R nobody:nogroup "$root"; fi
chmod 0700 "$root"

bin=$tree$pg_bindir
as_server "$bin/initdb" -D "$root/data" -U postgres --auth=trust --no-sync -E UTF8 --locale=C \
  >"$root/initdb.log" 2>&1 || { cat "$root/initdb.log"; rm -rf "$root"; exit 1; }
cat >>"$root/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$root/socket'
port = 5432
fsync = off
# Room for every parallel test at once (each asks for 2 workers), so that
# none finds the workers taken and runs without them.
max_worker_processes = 32
max_parallel_workers = 24
max_parallel_workers_per_gather = 2
CONF
if ! as_server "$bin/pg_ctl" -D "$root/data" -l "$root/server.log" -w -t 60 start >/dev/null; then
  cat "$root/server.log"
  rm -rf "$root"
  exit 1
fi
# The tests' database has the extension: CREATE EXTENSION qv must work in a
# fresh database, or the fixture fails.
if ! "$pg_bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$root/socket" -p 5432 -U postgres -d postgres \
  -c 'CREATE EXTENSION qv' >"$root/create.log" 2>&1; then
  cat "$root/create.log"
  as_server "$bin/pg_ctl" -D "$root/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$root"
  exit 1
fi
{
  echo "QV_PG_ROOT=$root"
  echo "QV_PG_SERVER_BIN=$bin"
  echo "PGHOST=$root/socket"
  echo "PGPORT=5432"
  echo "PGUSER=postgres"
  echo "PGDATABASE=postgres"
  echo "QV_PG_FILES=$root/files"
} >"$state"
echo "PostgreSQL server at $root/socket"
