// One screen of the game. The SceneDirector creates a scene, calls Enter right away, then Update
// and Render once per frame (Update only while no transition runs), and finally Leave right
// before it deletes the scene. Everything a scene makes in Enter it releases in Leave.
#pragma once

class Scene {
public:
    virtual void Enter() = 0;
    virtual void Leave() = 0;
    // 0: stay; any other value: this scene is done, the value being its result code.
    virtual int Update() = 0;
    // Draws into the current render target (screenTarget).
    virtual void Render() = 0;

    // The director deletes scenes through this interface after Leave; the destructor is virtual
    // so that the concrete scene's own members are destroyed too. It releases nothing itself.
    virtual ~Scene() {}
};
