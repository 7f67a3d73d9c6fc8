// The ids of a run's events as the layout makes them: "ID", the type of registration (1, a
// CNPJ), the taxpayer's CNPJ root completed to 14 with zeros, the moment AAAAMMDDHHMMSS and a
// sequence of 5 digits that makes the events of the same second apart.
#pragma once

#include <ctime>
#include <string>

namespace retidos::app::reinf {

class EventIds {
 public:
  // root: the 8 digits of the CNPJ root; moment: the run's time (UTC).
  EventIds(std::string root, std::time_t moment);
  // The next id of the run: the sequence counts 00001, 00002, ...
  std::string Next();

 private:
  std::string prefix_;
  int sequence_ = 0;
};

}  // namespace retidos::app::reinf
