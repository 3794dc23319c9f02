# shellcheck shell=bash
# shellcheck disable=SC2034  # reality_regions and the ports are for the script that sources this
# The demo's local VLESS + REALITY server, run by a real Xray (sourced by tools/run-demo.sh):
#
#   reality_server_start XRAY FOLDER ACCOUNTS_DB SAMPLE_REGIONS
#     makes a key pair with `XRAY x25519` and a self-signed certificate for the regions' server
#     names, starts the cover site (tls_site.py: TLS 1.3 on loopback) and `XRAY run` with the
#     configuration reality_server.py writes (a VLESS + REALITY inbound on a free loopback port
#     that takes the VLESS ids of the accounts in ACCOUNTS_DB), and waits until it accepts.
#     Sets reality_regions (FOLDER/regions.json: the sample regions, at that server),
#     reality_server_port, reality_site_port and reality_server_name (the regions' first REALITY
#     server name); the server's logs are in FOLDER/logs. Fails with one sentence on standard
#     error.
#   reality_server_stop
#     ends what reality_server_start started, and waits for it.

reality_helpers="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
reality_pids=()
reality_regions=""
reality_server_port=""
reality_site_port=""
reality_server_name=""

reality_server_stop() {
    local pid
    for pid in "${reality_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${reality_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    reality_pids=()
}

# A free TCP port on loopback, as the kernel hands one out.
reality_free_port() {
    /usr/bin/python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}

# Succeeds once 127.0.0.1:$1 accepts a TCP connection; fails as soon as process $2 has ended, or
# after $3 seconds.
reality_wait_for_port() {
    local port="$1" pid="$2" deadline=$((SECONDS + $3))
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$pid" 2>/dev/null || return 1
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The port in the first `Listening on 127.0.0.1:PORT` line of file $1, once process $2 wrote it
# (10 s at most).
reality_listening_port() {
    local file="$1" pid="$2" port="" _
    for _ in $(seq 100); do
        port=$(sed -n 's/^Listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$file")
        if [ -n "$port" ] || ! kill -0 "$pid" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    [ -n "$port" ] && echo "$port"
}

reality_server_start() {
    local xray="$1" folder="$2" accounts="$3" sample_regions="$4"
    local logs="$folder/logs"
    mkdir -p "$logs"
    chmod 700 "$folder"

    # The server's key pair: the private key stays in its configuration, the public one goes
    # to the regions as their "password".
    if ! (umask 077 && timeout 20 "$xray" x25519 </dev/null >"$folder/x25519.txt" \
        2>"$logs/x25519.err"); then
        echo "$xray x25519 made no key pair for the local REALITY server; see $logs/x25519.err." >&2
        return 1
    fi

    # The cover site: REALITY passes every connection that is not a client's to it, and takes the
    # look of its TLS 1.3 handshake.
    local names name san=""
    names=$(/usr/bin/python3 "$reality_helpers/reality_server.py" server-names \
        --sample-regions "$sample_regions") || return 1
    while IFS= read -r name; do
        san+="${san:+,}DNS:$name"
    done <<<"$names"
    reality_server_name=${names%%$'\n'*}
    if ! (umask 077 && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 \
        -nodes -days 30 -subj "/CN=$reality_server_name" -addext "subjectAltName=$san" \
        -keyout "$folder/site-key.pem" -out "$folder/site.pem" >"$logs/openssl.log" 2>&1); then
        echo "The cover site's certificate could not be made; see $logs/openssl.log." >&2
        return 1
    fi
    local site_pid xray_pid
    /usr/bin/python3 "$reality_helpers/tls_site.py" --cert "$folder/site.pem" \
        --key "$folder/site-key.pem" </dev/null >"$folder/site.out" 2>"$logs/site.log" &
    site_pid=$!
    reality_pids+=("$site_pid")
    if ! reality_site_port=$(reality_listening_port "$folder/site.out" "$site_pid"); then
        echo "The cover site of the local REALITY server did not start; see $logs/site.log." >&2
        return 1
    fi

    reality_server_port=$(reality_free_port)
    /usr/bin/python3 "$reality_helpers/reality_server.py" configure \
        --x25519 "$folder/x25519.txt" --accounts "$accounts" --sample-regions "$sample_regions" \
        --server-port "$reality_server_port" --site-port "$reality_site_port" --logs "$logs" \
        --config "$folder/server.json" --regions "$folder/regions.json" || return 1
    reality_regions="$folder/regions.json"

    # Xray prints its start-up failures on standard output.
    "$xray" run -config "$folder/server.json" </dev/null >"$logs/server.out" 2>&1 &
    xray_pid=$!
    reality_pids+=("$xray_pid")
    if ! reality_wait_for_port "$reality_server_port" "$xray_pid" 30; then
        echo "The local REALITY server (Xray) did not start; see $logs/server.out." >&2
        return 1
    fi
}
