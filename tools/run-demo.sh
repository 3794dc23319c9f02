#!/usr/bin/env bash
# The local demo: installs what is missing, builds an optimised Tamrel, starts the development
# account service with a demo administrator, a demo user and two regions, and starts Tamrel
# against it. The service stops when Tamrel ends.
#
# Xray: a real `xray` on PATH is used when there is one; otherwise the stand-in core built with
# Tamrel takes its place, and then traffic meant for the tunnel leaves the machine directly.
#
# Usage: tools/run-demo.sh [Tamrel options...]
# Environment: TAMREL_DEMO_DATA  the service's data folder (default build/release/demo-service);
#              accounts and their passwords are kept there between runs.
set -euo pipefail
cd "$(dirname "$0")/.."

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

# The service, on a free port; its address is read from what it prints.
service_out="$data/service.out"
: >"$service_out"
"$service" serve --data "$data" --port 0 \
    --regions tools/account-service/sample-regions.json \
    --whitelist-rules tools/account-service/sample-whitelist-rules.json \
    >"$service_out" 2>"$data/service.log" &
service_pid=$!
trap 'kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true' EXIT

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

if xray_path="$(command -v xray)"; then
    xray_status="$xray_path (found on PATH)"
else
    stand_in_folder="$build/demo-stand-in"
    mkdir -p "$stand_in_folder"
    ln -sf "$build/tests/support/stand_in_xray/stand_in_xray" "$stand_in_folder/xray"
    export PATH="$stand_in_folder:$PATH"
    xray_status="the stand-in core, because no xray is on PATH: it routes like Xray, but traffic
                   for the tunnel leaves this machine directly, not through a VPN server"
fi

cat <<EOF

Tamrel demo
  account service  $origin  (data and log in $data)
  administrator    $admin_email  password: $admin_password
  user             $user_email  password: $user_password
  regions          Frankfurt, New York
  Xray             $xray_status
  Connecting changes your desktop's proxy setting; disconnecting or closing Tamrel puts it back.

EOF

options=("--account-service=$origin")
# Without these lines the service uses a certificate or key given to it from outside.
[ -n "$ca_file" ] && options+=("--extra-ca=$ca_file")
[ -n "$key_file" ] && options+=("--whitelist-key-file=$key_file")
status=0
"$build/host/tamrel" "${options[@]}" "$@" || status=$?
exit "$status"
