#!/bin/sh
# Runs hot_update.txt against a fresh heartline-server serving two signed modules: girl1's
# script with her first reply reworded, and the main screen's header with a new note. The update
# key is made for the run and kept outside the served folder.
# With "tampered" the content package is changed after signing, so the game must refuse it.
#   hot_update.sh HEARTLINE HEARTLINE_SERVER DATA_DIR SCRIPT PACKAGED_RES [tampered]
set -eu
game=$1 server=$2 data=$3 script=$4 res=$5 mode=${6:-}
rm -rf "$data" && mkdir -p "$data/server" "$data/game" "$data/modules/content" \
  "$data/modules/layouts" screenshots
public=$("$server" keygen --key "$data/update.key")
sed 's|你好呀！你的声音像晴天/qt|你好呀！新版本的问候/qt|' "$res/json/chat_data.json" \
  > "$data/modules/content/chat_data.json"
sed 's|^  "children": \[$|  "children": [\n    { "type": "Text", "name": "seasonNote", "text": "新春版本", "fontSize": 20, "textColor": "white", "anchor": [0.5, 0.5], "position": [320, 40], "z": 5 },|' \
  "$res/csb/mainui.csb" > "$data/modules/layouts/mainui.csb"
grep -q seasonNote "$data/modules/layouts/mainui.csb"
"$server" sign --key "$data/update.key" --from "$data/modules/content" --updates "$data/updates" \
  --id content --version 1.0.1 --local-path res/json --channel ios_ios > /dev/null
"$server" sign --key "$data/update.key" --from "$data/modules/layouts" --updates "$data/updates" \
  --id layouts --version 1.1.0 --local-path res/csb --channel ios_ios > /dev/null
if [ "$mode" = tampered ]; then
  printf 'X' | dd of="$data/updates/packages/content-1.0.1.zip" bs=1 seek=200 conv=notrunc 2>/dev/null
fi
"$server" --listen 127.0.0.1:0 --data "$data/server" --updates "$data/updates" > "$data/server.out" &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null || true' EXIT
for _ in $(seq 400); do grep -q "listening on" "$data/server.out" && break; sleep 0.05; done
port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$data/server.out")
[ -n "$port" ] || { echo "heartline-server did not start"; cat "$data/server.out"; exit 1; }
cat > "$data/game/settings.json" <<JSON
{"hot_update": true, "update_server_host": "http://127.0.0.1:$port",
 "server_url": "http://127.0.0.1:$port", "update_public_key": "$public"}
JSON
"$game" --headless --data-dir "$data/game" --now 1797998400 --script "$script"
