#include "host/render/renderer.h"

Renderer::~Renderer() = default;
