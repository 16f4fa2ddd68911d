// What the client holds after it loads a folder's data files, taken from the
// library's own hub, effect store and animation manager (linked in), and
// what it resolves for one name in one screen mode.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace checker {

// Loads the data files below the working directory through QueryVelLogic and
// gives {"effects": [T0, T1, T2], "changes": [...], "selection": [...],
// "log": [...]}, texts shown as UTF-8. The hub is destroyed again.
nlohmann::json LoadedState();

// The effect name's substitute and offsets in the given screen mode, as text.
std::string ResolveEffect(int nMode, const std::string& strName);

// The title, real size and offset that the animation manager gives the host
// for an animation file and title in the given screen mode, as text.
std::string ResolveAni(int nMode, const std::string& strFile, const std::string& strTitle);

// The state as JSON text: UTF-8, with the code points U+0080..U+00FF (the
// bytes that are no GBK character) written as \u00XX escapes.
std::string ShowJson(const nlohmann::json& state);

// The debug log's message texts below the working directory, in order,
// without their time.
nlohmann::json LoggedMessages();

} // namespace checker
