// Drawing a long PDF in page ranges on several threads.
#pragma once

#include <cstddef>
#include <string>

#include "platform/render/page_model.h"

// The number of page ranges worth drawing side by side for a document of pageCount pages:
// about one per 400 pages, at least one; one when the process may use a single core.
size_t PdfChunkCount(size_t pageCount);

// Draws the document as `chunks` contiguous page ranges, on up to one thread per core, each
// into a temporary part file beside the target (see TemporaryFile), then joins the parts into
// path in page order.
// With one chunk the document is drawn straight into path. The part files are removed on
// every way out; when threads fail, the first failure is raised once all have ended.
void RenderPdfInChunks(const Document& document, const std::string& path, size_t chunks);
