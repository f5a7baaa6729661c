/*
 * Masks by decoding the message and building a second one tag by tag, in the same order; a masked
 * value keeps its length.
 */
#include "Cash/protocol/Secrets.h"

#include <algorithm>

#include "gamekit/messaging/TagList.h"

namespace cash {

bool IsSecretTag(std::string_view name) {
    return std::any_of(kSecretTags.begin(), kSecretTags.end(),
                       [name](std::string_view secret) { return gk::EqualsNoCase(name, secret); });
}

std::string MaskSecrets(std::string_view text) {
    gk::TagList message;
    message.Decode(text);
    gk::TagList shown;
    for (const gk::Tag* tag = message.First(); tag != nullptr; tag = message.Next(tag)) {
        if (IsSecretTag(tag->name()))
            shown.Append(tag->name(), std::string(tag->value().size(), '*'));
        else
            shown.Append(tag->name(), tag->value());
    }
    // A message that cannot be encoded gives an empty string, not the unmasked text.
    return shown.Encode().value_or(std::string());
}

}  // namespace cash
