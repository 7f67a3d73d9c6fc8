// The page that lists the installed reports (retidos relatorios on the web): id, title and
// version of each, as their layouts declare them.
#pragma once

#include <string>

namespace retidos::app {

// The whole HTML page. A report whose layout cannot be read shows the layout's message.
std::string ReportsPage();

}  // namespace retidos::app
