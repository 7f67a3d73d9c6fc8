#include "tests/render/render_test_support.h"

Document SmallDocument() {
  Document document;
  document.Fonts = {FontSpec{}, FontSpec{"DejaVu Sans", 8, true}};
  return document;
}
