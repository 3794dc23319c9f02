#!/usr/bin/env bash
# The local demo: installs what is missing, builds an optimised Tamrel, starts the development
# account service with a demo administrator, a demo user and two regions, and starts Tamrel
# against it. Everything it started stops when Tamrel ends.
#
# Xray: the one given with --xray, else a real `xray` on PATH. With it the demo also runs a local
# VLESS + REALITY server on loopback (tools/demo/reality-server.sh: keys from `xray x25519`, a TLS
# 1.3 cover site as its target, the demo accounts' VLESS ids as its clients) and both regions
# point at it, so whitelisted destinations really go through a VLESS + REALITY tunnel on this
# machine. Without one the stand-in core built with Tamrel takes its place, and then traffic
# meant for the tunnel leaves the machine directly.
#
# Usage: tools/run-demo.sh [--xray PATH] [Tamrel options...]
# Environment: TAMREL_DEMO_DATA  the service's data folder (default build/release/demo-service);
#              accounts and their passwords are kept there between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/xray-version-check.sh
source tools/xray-version-check.sh
# shellcheck source=tools/demo/reality-server.sh
source tools/demo/reality-server.sh

xray_given=""
tamrel_options=()
while [ $# -gt 0 ]; do
    case "$1" in
        --xray) xray_given="${2:?--xray needs the path of an xray program}"; shift ;;
        --xray=*) xray_given="${1#--xray=}" ;;
        *) tamrel_options+=("$1") ;;
    esac
    shift
done
if [ -n "$xray_given" ] && { [ ! -f "$xray_given" ] || [ ! -x "$xray_given" ]; }; then
    echo "$xray_given is not an executable file; pass --xray the path of Xray's xray program." >&2
    exit 2
fi

bash tools/install-dependencies.sh
cmake --preset release
cmake --build --preset release

build="$PWD/build/release"
service="$build/tools/account-service/tamrel-account-service"
data="${TAMREL_DEMO_DATA:-$build/demo-service}"
mkdir -p "$data"
chmod 700 "$data"

# Random passwords on the first run, kept owner-only beside the accounts they belong to.
credentials="$data/demo-credentials"
if [ ! -s "$credentials" ]; then
    (
        umask 077
        printf 'admin demo-admin@tamrel.test %s\nuser demo-user@tamrel.test %s\n' \
            "$(head -c 12 /dev/urandom | base64 | tr '+/' '-_')" \
            "$(head -c 12 /dev/urandom | base64 | tr '+/' '-_')" >"$credentials"
    )
fi
read -r _ admin_email admin_password < <(grep '^admin ' "$credentials")
read -r _ user_email user_password < <(grep '^user ' "$credentials")
printf '%s\n' "$admin_password" |
    "$service" create-admin --data "$data" --email "$admin_email" --if-absent
printf '%s\n' "$user_password" |
    "$service" create-user --data "$data" --email "$user_email" --if-absent

service_pid=""
# shellcheck disable=SC2317  # run by the trap
stop_all() {
    if [ -n "$service_pid" ]; then
        kill "$service_pid" 2>/dev/null || true
        wait "$service_pid" 2>/dev/null || true
    fi
    reality_server_stop
}
trap stop_all EXIT

# The core: Tamrel finds it on PATH (a folder of the demo's own, first) when nothing lies beside
# the program.
core_folder="$build/demo-core"
rm -rf "$core_folder"
mkdir -p "$core_folder"
export PATH="$core_folder:$PATH"
regions=tools/account-service/sample-regions.json
regions_said="Frankfurt, New York"
if [ -n "$xray_given" ]; then
    xray_path="$(realpath "$xray_given")"
    xray_found="given with --xray"
elif xray_path="$(command -v xray)"; then
    xray_found="found on PATH"
else
    xray_path=""
fi
if [ -n "$xray_path" ]; then
    # Said now rather than by Tamrel at the first connect.
    xray_version=$(xray_checked_version "$xray_path" "$xray_path")
    ln -s "$xray_path" "$core_folder/xray"
    reality_server_start "$xray_path" "$data/reality-server" "$data/accounts.sqlite3" "$regions"
    regions="$reality_regions"
    regions_said="Frankfurt, New York: both at the local REALITY server,
                   127.0.0.1:$reality_server_port (its cover site 127.0.0.1:$reality_site_port;
                   logs in $data/reality-server/logs)"
    xray_status="Xray $xray_version, $xray_path ($xray_found). Whitelisted destinations go
                   through a VLESS + REALITY tunnel to the local server, and from there out
                   directly. https://$reality_server_name/ is whitelisted, and the server answers
                   it with its cover site (self-signed, so a browser warns); connected, try
                   curl -k --socks5-hostname 127.0.0.1:10808 https://$reality_server_name/
                   Accounts made during this run join the server's clients at the next run."
else
    ln -s "$build/tests/support/stand_in_xray/stand_in_xray" "$core_folder/xray"
    xray_status="the stand-in core, because no xray is on PATH (or given with --xray): it routes
                   like Xray, but traffic for the tunnel leaves this machine directly, not through
                   a VPN server"
fi

# The service, on a free port; its address is read from what it prints.
service_out="$data/service.out"
: >"$service_out"
"$service" serve --data "$data" --port 0 --regions "$regions" \
    --whitelist-rules tools/account-service/sample-whitelist-rules.json \
    >"$service_out" 2>"$data/service.log" &
service_pid=$!

origin=""
for _ in $(seq 1 300); do
    origin="$(sed -n 's/^Listening on \(https:\/\/[^ ]*\)$/\1/p' "$service_out")"
    if [ -n "$origin" ] || ! kill -0 "$service_pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if [ -z "$origin" ]; then
    echo "The demo account service did not start; see $data/service.log." >&2
    exit 1
fi
ca_file="$(sed -n 's/^CA certificate: //p' "$service_out")"
key_file="$(sed -n 's/^Whitelist key file: //p' "$service_out")"

cat <<EOF

Tamrel demo
  account service  $origin  (data and log in $data)
  administrator    $admin_email  password: $admin_password
  user             $user_email  password: $user_password
  regions          $regions_said
  Xray             $xray_status
  Connecting changes your desktop's proxy setting; disconnecting or closing Tamrel puts it back.

EOF

options=("--account-service=$origin")
# Without these lines the service uses a certificate or key given to it from outside.
[ -n "$ca_file" ] && options+=("--extra-ca=$ca_file")
[ -n "$key_file" ] && options+=("--whitelist-key-file=$key_file")
status=0
"$build/host/tamrel" "${options[@]}" "${tamrel_options[@]}" || status=$?
exit "$status"
