// Visibility of the host's public surface. Every class and function that the plug-in and the
// command reach is marked HOST_API; everything else in the host library stays hidden.
#pragma once

#define HOST_API __attribute__((visibility("default")))
// A public class's hidden part: its Impl, which the host alone defines and calls.
#define HOST_LOCAL __attribute__((visibility("hidden")))
