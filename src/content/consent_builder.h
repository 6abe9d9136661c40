#pragma once

namespace game {

class ConscentScene;

// The consent scene: its controller and the hidden consent panel with the accept button and
// the privacy-policy link. Meant to run inside a scene build.
ConscentScene* BuildConsentScene();

}  // namespace game
