// The exit statuses of retidos, in one place: what a command ends with, and the status of each
// kind of error. The README's "Exit status" table says the same.
#pragma once

namespace retidos::app {

namespace exit_status {

constexpr int kDone = 0;
// check found something the report cannot show; importar refused some files.
constexpr int kFound = 3;

}  // namespace exit_status

// What went wrong, whatever caught it.
enum class ErrorKind {
  Usage,      // UsageError (ScreenRefusal among them), an option the parser refuses
  InputData,  // InputDataError, and an Exception of no narrower kind (the plug-in's)
  Output,     // OutputError: the output or the trace cannot be written (a full disk too)
  Database,   // DatabaseError
  Internal,   // anything that is not an Exception: a fault of the program
};

// The status the command exits with on an error of that kind.
int ExitStatusFor(ErrorKind kind);

// The kind of the error being handled (call inside a catch block).
ErrorKind KindOfCurrentError();

}  // namespace retidos::app
