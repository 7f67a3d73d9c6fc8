#!/bin/bash
# Builds the Debian package from the build folder and checks it as an administrator would meet
# it: lintian without errors or warnings; unpacked with dpkg -x, the command prints the demo from
# the package's own files; the manual page and the completion cover every command and option;
# the service's unit verifies, its sandbox rates OK or better, and its start script serves with
# the token of the unit's credential, never on a command line, over HTTPS with the certificate
# and key of its credentials.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'kill "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
root=$work/root

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb=$(echo "$work"/package/retidos_*.deb)
lintian --fail-on error,warning "$deb" 2>/dev/null
dpkg-deb -f "$deb" Depends | grep -q 'fonts-dejavu-core'
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$work/control"
dpkg-deb -f "$deb" Depends | grep -q 'libsystemd0'
for topic in Instalação 'Token de acesso' 'Banco de dados' 'Proxy reverso' 'HTTPS do próprio serviço' \
  Atualização Remoção; do
  grep -q "^## $topic" "$root/usr/share/doc/retidos/administracao.md"
done

# No file of the package points into the build folder; the libraries the command loads are the
# package's (RUNPATH beside the command), and so are the layout and the page (found from it).
if grep -rlF "$build" "$root"; then
  echo "arquivos do pacote com o caminho do build" >&2
  exit 1
fi
mkdir "$work/demo"
cd "$work/demo"
SOURCE_DATE_EPOCH=1790000000 LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loaded" \
  "$root/usr/bin/retidos" demo --db demo.db --output demo.pdf
loaded=$(grep -ho 'calling init: [^ ]*lib\(host\|relacaoimpostoretido\)\.so' "$work"/loaded.* |
  sed 's/^calling init: //' | xargs realpath | sort -u)
[ "$(grep -c "^$root/usr/lib/retidos/" <<<"$loaded")" -eq 2 ] || {
  echo "bibliotecas carregadas fora do pacote: $loaded" >&2
  exit 1
}
pages=$(pdfinfo demo.pdf | awk '/^Pages:/ {print $2}')
[ "$pages" -gt 0 ]

# Every command and option that --help lists is in the manual page and offered by completion.
source /usr/share/bash-completion/bash_completion
source "$root/usr/share/bash-completion/completions/retidos"
# compopt acts only inside a completion that the shell runs; here the function is called directly.
compopt() { :; }
complete_words() {
  COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMP_LINE="$*" COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _retidos
  echo " ${COMPREPLY[*]} "
}
manual=$(zcat "$root/usr/share/man/man1/retidos.1.gz")
commands=$(complete_words retidos "")
for command in $("$root/usr/bin/retidos" --help | awk '/^Comandos:/ {on = 1; next} on && NF {print $1}'); do
  [[ $commands == *" $command "* ]] || { echo "completion sem o comando $command" >&2; exit 1; }
  grep -qxF ".SS ${command//-/\\-}" <<<"$manual" || { echo "manual sem o comando $command" >&2; exit 1; }
  # The command's section, where each option is a .TP entry whose line starts with it.
  section=$(awk -v head=".SS ${command//-/\\\\-}" '$0 == head {on = 1; next} /^\.S[SH] / {on = 0} on' <<<"$manual")
  offered=$(complete_words retidos "$command" --)
  for option in $("$root/usr/bin/retidos" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    [[ $offered == *" $option "* ]] || { echo "completion sem $command $option" >&2; exit 1; }
    [ "$option" = --help ] || grep -qE "^\.BI? ${option//-/\\\\-}( |$)" <<<"$section" ||
      { echo "manual sem $command $option" >&2; exit 1; }
  done
done
[[ $(complete_words retidos run --param pMod) == " pModelo= " ]]

# The unit, pointed at the unpacked start script and with the unpacked manual page.
unit=$root/usr/lib/systemd/system/retidos-serve.service
mkdir "$work/unit"
sed "s|=/usr/lib/retidos/|=$root/usr/lib/retidos/|" "$unit" >"$work/unit/retidos-serve.service"
MANPATH=$root/usr/share/man systemd-analyze verify "$work/unit/retidos-serve.service"
rating=$(systemd-analyze security --offline=true "$unit" 2>&1 | grep 'Overall exposure level')
grep -qE ' (PERFECT|SAFE|OK) ' <<<"$rating" || { echo "$rating" >&2; exit 1; }

# The start script, with the settings file as shipped but a database and port of the test: it
# refuses to start without the token, then serves with it.
set -a
source "$root/etc/default/retidos"
set +a
export RETIDOS_DB=$work/demo/demo.db RETIDOS_LISTEN=127.0.0.1:0
export CREDENTIALS_DIRECTORY=$work/credentials
mkdir -m 0700 "$CREDENTIALS_DIRECTORY"
if "$root/usr/lib/retidos/retidos-serve" 2>"$work/no-token"; then
  echo "serviço iniciado sem token" >&2
  exit 1
fi
grep -q 'Token de acesso não encontrado: crie /etc/retidos/token' "$work/no-token"
# An empty token (the unit's stand-in when the file is missing) and a weak one stop it with
# status 2, which the unit does not restart, and a message that names the file.
: >"$CREDENTIALS_DIRECTORY/token"
status=0
"$root/usr/lib/retidos/retidos-serve" 2>"$work/empty-token" || status=$?
[ "$status" = 2 ] || { echo "token vazio: status $status" >&2; exit 1; }
grep -q 'Token de acesso vazio ou ausente em /etc/retidos/token' "$work/empty-token"
echo "tokentokentokentoken" >"$CREDENTIALS_DIRECTORY/token"
status=0
"$root/usr/lib/retidos/retidos-serve" 2>"$work/weak-token" || status=$?
[ "$status" = 2 ] || { echo "token fraco: status $status" >&2; exit 1; }
grep -q '^O token de /etc/retidos/token é fraco' "$work/weak-token"
grep -qx 'Type=notify' "$unit" && grep -qxF 'SetCredential=token:\n' "$unit"

# HTTPS under the service: RETIDOS_CERT and RETIDOS_KEY name files of /etc/retidos/tls/, which
# the unit loads as credentials tls_NAME. A file elsewhere or one not handed over stops the
# service with status 2 and a message that names it and the settings file.
grep -qxF 'LoadCredential=tls:/etc/retidos/tls' "$unit"
token=0123456789abcdef0123456789abcdef
echo "$token" >"$CREDENTIALS_DIRECTORY/token"
refused_tls() {  # CERT KEY MESSAGE
  local status=0
  RETIDOS_CERT=$1 RETIDOS_KEY=$2 "$root/usr/lib/retidos/retidos-serve" 2>"$work/tls" || status=$?
  [ "$status" = 2 ] || { echo "RETIDOS_CERT=$1: status $status" >&2; exit 1; }
  grep -qF "$3" "$work/tls" || { cat "$work/tls" >&2; exit 1; }
}
refused_tls /etc/ssl/cert.pem /etc/retidos/tls/key.pem \
  'RETIDOS_CERT em /etc/default/retidos nomeia /etc/ssl/cert.pem: o serviço lê o certificado e a chave só de arquivos de /etc/retidos/tls/'
refused_tls /etc/retidos/tls/cert.pem /etc/retidos/tls/key.pem \
  'Arquivo não encontrado: /etc/retidos/tls/cert.pem (RETIDOS_CERT em /etc/default/retidos)'
refused_tls /etc/retidos/tls/cert.pem '' \
  'Defina RETIDOS_CERT e RETIDOS_KEY juntos em /etc/default/retidos.'
RETIDOS_LISTEN=0.0.0.0:0 refused_tls '' '' \
  'Para escutar em 0.0.0.0:0, defina RETIDOS_CERT e RETIDOS_KEY em /etc/default/retidos (HTTPS).'
(cd "$CREDENTIALS_DIRECTORY" && openssl req -x509 -newkey rsa:2048 -nodes -keyout tls_key.pem \
  -out tls_cert.pem -days 2 -subj /CN=127.0.0.1 >/dev/null 2>&1)

# The postinst's token: made when there is none (0600, 48 hexadecimal digits, in a folder of
# mode 0700), kept when there is one; and the certificates' folder (0700).
sed -n '/^make_\(token\|tls_folder\)() {/,/^}/p' "$work/control/postinst" |
  sed "s|/etc/retidos|$work/etc-retidos|g" >"$work/make_token.sh"
printf 'make_tls_folder\nmake_token\n' >>"$work/make_token.sh"
sh "$work/make_token.sh"
[ "$(stat -c %a "$work/etc-retidos")" = 700 ] && [ "$(stat -c %a "$work/etc-retidos/token")" = 600 ]
[ "$(stat -c %a "$work/etc-retidos/tls")" = 700 ]
grep -qxE '[0-9a-f]{48}' "$work/etc-retidos/token"
token=$(cat "$work/etc-retidos/token")
sh "$work/make_token.sh"
[ "$(cat "$work/etc-retidos/token")" = "$token" ]
echo "$token" >"$CREDENTIALS_DIRECTORY/token"
mkfifo "$work/address"
RETIDOS_CERT=/etc/retidos/tls/cert.pem RETIDOS_KEY=/etc/retidos/tls/key.pem \
  "$root/usr/lib/retidos/retidos-serve" >"$work/address" &
server=$!
read -r line <"$work/address"
url=${line#Servindo em }
[[ $url == https://* ]] || { echo "sem HTTPS: $line" >&2; exit 1; }
if grep -qaF "$token" "/proc/$server/cmdline"; then
  echo "token na linha de comando" >&2
  exit 1
fi
/usr/bin/python3 - "$url" "$token" <<'PY'
import http.cookiejar, ssl, sys, urllib.parse, urllib.request
url, token = sys.argv[1:]
self_signed = ssl.create_default_context()
self_signed.check_hostname = False
self_signed.verify_mode = ssl.CERT_NONE
browser = urllib.request.build_opener(urllib.request.HTTPCookieProcessor(http.cookiejar.CookieJar()),
                                      urllib.request.HTTPSHandler(context=self_signed))
first = browser.open(url).read().decode()
assert 'name="token"' in first, first
signed_in = browser.open(url + "entrar", urllib.parse.urlencode({"token": token}).encode())
assert 'name="retidos-chave"' in signed_in.read().decode()
PY
kill -TERM "$server"
wait "$server"
echo "pacote: lintian limpo, demo de $pages páginas a partir de $root, serviço: $rating"
