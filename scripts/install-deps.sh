#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, when they are missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsqlite3-dev sqlite3
  libpq-dev postgresql-15
  nlohmann-json3-dev libcli11-dev
  libfontconfig-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format clang-tidy
  poppler-utils qpdf time strace
  libxlsxwriter-dev libminizip-dev python3-openpyxl
  libmicrohttpd-dev libcpp-httplib-dev libssl-dev openssl dpkg-dev chromium chromium-driver python3-selenium
  libharfbuzz-dev zlib1g-dev
  libxml2-dev libxmlsec1-dev libxmlsec1-openssl xmlsec1 libcsv-dev
  lintian systemd bash-completion libsystemd-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Instalando pacotes: ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
