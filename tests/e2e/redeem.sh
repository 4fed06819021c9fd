#!/bin/sh
# Runs redeem.txt.in against a fresh heartline-server: mints two codes of one batch, points the
# game's server_url at the server and substitutes the codes into the script.
#   redeem.sh HEARTLINE HEARTLINE_SERVER DATA_DIR SCRIPT_TEMPLATE
set -eu
game=$1 server=$2 data=$3 template=$4
rm -rf "$data" && mkdir -p "$data/server" screenshots
codes=$("$server" mint-codes --data "$data/server" --batch E2E1 --count 2 --jewel 10 --message 5)
first=$(echo "$codes" | sed -n 1p)
second=$(echo "$codes" | sed -n 2p)
"$server" --listen 127.0.0.1:0 --data "$data/server" > "$data/server.out" &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do grep -q "listening on" "$data/server.out" && break; sleep 0.05; done
port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$data/server.out")
mkdir -p "$data/game"
echo "{\"server_url\": \"http://127.0.0.1:$port\"}" > "$data/game/settings.json"
sed -e "s/@CODE@/$first/" -e "s/@SAME_BATCH@/$second/" "$template" > "$data/redeem.txt"
"$game" --headless --data-dir "$data/game" --now 1797998400 --script "$data/redeem.txt"
