# Sources of platform/engine.
