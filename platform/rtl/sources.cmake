# Sources of platform/rtl.
