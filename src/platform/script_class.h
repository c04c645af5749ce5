// One entry of the table of script classes a scene may name.
#pragma once

#include <memory>
#include <string_view>

#include "platform/contract.h"

namespace cr::platform {

struct ScriptClass {
    std::string_view name;
    std::unique_ptr<Script> (*make)();
    const ContractInfo& (*contract)();
};

template <class S>
constexpr ScriptClass script_class(std::string_view name) {
    return {name, [] { return std::unique_ptr<Script>(new S()); }, &contract_of<S>};
}

}  // namespace cr::platform
