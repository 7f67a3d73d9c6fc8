// The interface of the page renderers.
#pragma once

#include <cstddef>
#include <string>

namespace retidos::host {

struct Document;

// Draws finished pages. Implementations: PDF and plain text.
class Renderer {
 public:
  virtual ~Renderer();
  // While the run goes: the first `pages` pages of the document are complete, and so are the page
  // counts of their numbering groups (document.GroupPageCounts, read during the call), so a
  // renderer may start drawing them beside the run. Called on the run's thread; Render draws what
  // is left. The default draws nothing early.
  virtual void PagesFinal(const Document& document, size_t pages);
  // Writes the document to the stream-like sink at path ("-" is standard output for text).
  // REQUIRES: path is writable; the caller handles temporary names and renaming.
  virtual void Render(const Document& document, const std::string& path) = 0;
};

}  // namespace retidos::host
