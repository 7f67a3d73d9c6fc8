# Sources of platform/render.
