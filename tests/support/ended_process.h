// The id of a process that is gone: a child that has ended and been waited for, for tests of
// what a killed run leaves behind.
#pragma once

#include <sys/types.h>

pid_t EndedProcess();
