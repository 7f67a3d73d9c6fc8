// Helpers of the renderer tests: small documents.
#pragma once

#include "platform/render/page_model.h"

// A document with the regular and the bold DejaVu Sans at 8 points and no pages.
Document SmallDocument();
