# Sources of the plug-in.
