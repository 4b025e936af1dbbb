/*
 * Sorts program arguments into named options and positional ones, then answers lookups by name.
 * parse fills both containers, and the accessors only read them, with names given including their
 * leading dashes. A missing option or an unreadable number yields the caller's fallback.
 */
#pragma once

// The few option shapes the build-time tools share: "--name value" pairs and
// positional arguments, with one clear line on a mistake.

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace tools {

struct CommandLine {
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;

    // Option names listed in `flags` take no value.
    static CommandLine parse(int argc, char** argv, const std::vector<std::string>& flags = {}) {
        CommandLine cl;
        for (int i = 1; i < argc; ++i) {
            std::string arg = argv[i];
            if (arg.rfind("--", 0) == 0) {
                bool isFlag = false;
                for (const auto& f : flags) {
                    isFlag = isFlag || f == arg;
                }
                if (isFlag) {
                    cl.options[arg] = "1";
                } else if (i + 1 < argc) {
                    // The next argument is taken as the value even if it starts with dashes. A
                    // repeated option keeps its last value.
                    cl.options[arg] = argv[++i];
                } else {
                    // An option at the very end is stored empty: has reports it, while number uses
                    // its fallback.
                    cl.options[arg] = "";
                }
            } else {
                cl.positional.push_back(arg);
            }
        }
        return cl;
    }

    bool has(const std::string& name) const { return options.count(name) != 0; }

    std::string get(const std::string& name, const std::string& fallback = "") const {
        auto it = options.find(name);
        return it == options.end() ? fallback : it->second;
    }

    double number(const std::string& name, double fallback) const {
        auto it = options.find(name);
        if (it == options.end()) {
            return fallback;
        }
        char* end = nullptr;
        double v = std::strtod(it->second.c_str(), &end);
        // The whole text must be a number, so "2.5x" gives the fallback.
        return (end && *end == '\0' && !it->second.empty()) ? v : fallback;
    }
};

}  // namespace tools
