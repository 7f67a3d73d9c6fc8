#include "host/render/renderer.h"

namespace retidos::host {

Renderer::~Renderer() = default;

void Renderer::PagesFinal(const Document& /*document*/, size_t /*pages*/) {}

}  // namespace retidos::host
