/*
 * Translates between event kinds and their names, with EventName as the one table that both
 * directions read.
 */
#include "app/reinf/reinf_events.h"

namespace retidos::app::reinf {

std::string EventName(EventKind kind) {
  switch (kind) {
    case EventKind::R1000:
      return "R-1000";
    case EventKind::R2010:
      return "R-2010";
    case EventKind::R2020:
      return "R-2020";
    case EventKind::R4010:
      return "R-4010";
    case EventKind::R4020:
      return "R-4020";
    case EventKind::R2099:
      return "R-2099";
    case EventKind::R4099:
      return "R-4099";
  }
  return "";
}

std::optional<EventKind> EventKindNamed(std::string_view name) {
  // "r-2010" is cut to "2010" and matches "R-2010" without its first two characters; a bare "R-"
  // is too short to cut and matches nothing.
  if (name.size() > 2 && (name[0] == 'R' || name[0] == 'r') && name[1] == '-') {
    name.remove_prefix(2);
  }
  for (EventKind kind : kEventKinds) {
    if (EventName(kind).substr(2) == name) return kind;
  }
  return std::nullopt;
}

}  // namespace retidos::app::reinf
