/*
 * Finds registered modules by code or by game id, joins the ids of the games into one string, and
 * prepares text for the log. A module counts as a game when its serverInit is set; FindModule
 * alone skips that test and finds the others too. Nothing is cached here: each function walks
 * RegisteredModules() again.
 */
#include "gamekit/module/ModuleInfo.h"

#include <string>

namespace gk {

namespace {

std::string JoinIds(bool (*wanted)(const ModuleInfo&)) {
    std::string ids;
    for (const RegisteredModule& m : RegisteredModules()) {
        if (!wanted(*m.info))
            continue;
        // ids is still empty before the first id, so two games give "a|b" with no bar at either
        // end.
        if (!ids.empty())
            ids += '|';
        ids += m.info->params.gameId;
    }
    return ids;
}

}  // namespace

const RegisteredModule* FindModule(std::string_view code) {
    for (const RegisteredModule& m : RegisteredModules())
        if (m.info->code == code)
            return &m;
    return nullptr;
}

const ModuleInfo* FindGame(std::string_view gameId) {
    // Otherwise an empty request would match a game whose own gameId is empty.
    if (gameId.empty())
        return nullptr;
    for (const RegisteredModule& m : RegisteredModules())
        if (m.info->serverInit != nullptr && m.info->params.gameId == gameId)
            return m.info;
    return nullptr;
}

std::string MaskedForLog(std::string_view text) {
    std::string masked(text);
    // Each mask works on the result of the one before. They run ahead of the escaping, so they see
    // the text with its real line breaks.
    for (const RegisteredModule& m : RegisteredModules())
        if (m.info->maskForLog != nullptr)
            masked = m.info->maskForLog(masked);
    static constexpr char kHex[] = "0123456789abcdef";
    // One message, one line: a peer's line break cannot forge lines of the log.
    std::string shown;
    shown.reserve(masked.size());
    for (char c : masked) {
        // As a signed char, a byte from 0x80 up would be negative and pass the test for control
        // characters; unsigned, it is copied as it is. A tab comes out as \x09.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (byte < 0x20 || byte == 0x7f)
            shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
        else
            shown += c;
    }
    return shown;
}

std::string GameIds() {
    return JoinIds([](const ModuleInfo& m) { return m.serverInit != nullptr; });
}

std::string RobotGameIds() {
    return JoinIds(
        [](const ModuleInfo& m) { return m.serverInit != nullptr && m.robot != nullptr; });
}

}  // namespace gk
