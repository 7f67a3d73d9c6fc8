# Sources of platform/dataset.
