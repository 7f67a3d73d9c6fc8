// The date and number parsers accept or refuse any text without crashing, and what they accept
// formats back consistently.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "retidos/plugin/rtl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const TLocale locale : {TLocale::ptBR, TLocale::enUS}) {
    SetLocale(locale);
    TDateTime date = 0;
    if (TryStrToDate(text, date)) {
      TDateTime again = -1;
      if (!TryStrToDate(DateToStr(date), again) || again != date) __builtin_trap();
    }
    int32_t number = 0;
    if (TryStrToInt(text, number) && StrToIntDef(IntToStr(number), number ^ 1) != number) {
      __builtin_trap();
    }
    if (size >= sizeof(double)) {
      double value = 0;
      std::memcpy(&value, data, sizeof value);
      if (std::isfinite(value) && FormatFloat("#,##0.00", value).empty()) __builtin_trap();
    }
  }
  SetLocale(TLocale::ptBR);
  return 0;
}
