#!/usr/bin/env bash
# Starts or removes a throwaway PostgreSQL cluster for the tests.
#   pg-test-cluster.sh start DIR   creates DIR, starts a server listening only on a Unix socket in DIR and
#                                  prints its libpq connection string (no password: the socket trusts the
#                                  cluster's own user, and nobody else can reach it)
#   pg-test-cluster.sh stop DIR    stops that server and removes DIR
# PostgreSQL refuses to run as root, so as root the cluster runs as the unprivileged user "zuvatest",
# created here if missing. DIR should lie under /tmp: that user may not be able to enter the repository.
set -euo pipefail

usage() { echo "Aufruf: $0 start|stop VERZEICHNIS" >&2; exit 2; }
[ $# -eq 2 ] || usage
action="$1"
dir="$2"
case "$dir" in /*) ;; *) dir="$PWD/$dir" ;; esac

bindir=""
for candidate in /usr/lib/postgresql/*/bin; do
  if [ -x "$candidate/initdb" ]; then bindir="$candidate"; fi
done
if [ -z "$bindir" ] && command -v initdb >/dev/null 2>&1; then bindir="$(dirname "$(command -v initdb)")"; fi

cluster_user="$(id -un)"
as_cluster_user() { "$@"; }
if [ "$(id -u)" -eq 0 ]; then
  cluster_user="zuvatest"
  as_cluster_user() { setpriv --reuid="$cluster_user" --regid="$cluster_user" --init-groups -- "$@"; }
fi

case "$action" in
  start)
    if [ -z "$bindir" ]; then
      echo "PostgreSQL ist nicht installiert (initdb fehlt)." >&2
      exit 1
    fi
    if [ "$(id -u)" -eq 0 ] && ! getent passwd "$cluster_user" >/dev/null; then
      useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$cluster_user"
    fi
    mkdir -p "$dir"
    chown "$cluster_user" "$dir"
    chmod 700 "$dir"
    as_cluster_user "$bindir/initdb" -D "$dir/data" -U "$cluster_user" --auth=trust --encoding=UTF8 \
      --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    # Only the Unix socket in DIR: no TCP port, nothing reachable from outside; fsync stays on so the
    # tests see the same durability as an office server.
    as_cluster_user "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c unix_socket_permissions=0777 -c max_connections=40" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    # The socket must be reachable for the tests, which may run as another user (root).
    chmod 711 "$dir"
    as_cluster_user "$bindir/createdb" -h "$dir" -U "$cluster_user" zuva_test
    echo "host=$dir dbname=zuva_test user=$cluster_user"
    ;;
  stop)
    if [ -n "$bindir" ] && [ -f "$dir/data/postmaster.pid" ]; then
      as_cluster_user "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *) usage ;;
esac
