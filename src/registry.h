// Every script class a scene may name, in one table.
#pragma once

#include <span>

#include "platform/script_class.h"

namespace cr {

std::span<const platform::ScriptClass> script_classes();

}  // namespace cr
