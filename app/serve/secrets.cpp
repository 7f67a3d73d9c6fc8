/*
 * Makes session keys from the system's random source and compares secrets without stopping at the
 * first difference.
 */
#include "app/serve/secrets.h"

#include <sys/random.h>

#include <array>
#include <cstddef>

#include "retidos/command/hex_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

std::string RandomKey() {
  std::array<unsigned char, 32> bytes{};
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    // A short read is continued by the loop; a failed one throws, so a partly filled key is never
    // returned.
    if (n <= 0) throw Exception("Não foi possível gerar uma chave de sessão.");
    filled += static_cast<size_t>(n);
  }
  return host::LowerHex({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

bool SameSecret(const std::string& given, const std::string& expected) {
  unsigned char difference = given.size() == expected.size() ? 0 : 1;
  for (size_t i = 0; i < given.size(); ++i) {
    // The index reaches at most the terminating null, which is valid to read even when expected is
    // empty. For given "abcd" and expected "ab" it reads a, b, null, a; the length check has
    // already set the difference.
    difference |= static_cast<unsigned char>(given[i] ^ expected[i % (expected.size() + 1)]);
  }
  // An empty expected secret matches nothing, not even an empty text.
  return difference == 0 && !expected.empty();
}

}  // namespace retidos::app
