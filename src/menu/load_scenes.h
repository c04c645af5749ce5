// The chapter menu's buttons: each operation loads the scene its field
// names. It keeps nothing; the chapter reached is simply the scene loaded.
#pragma once

#include "platform/contract.h"
#include "platform/handles.h"
#include "platform/script.h"

namespace cr::menu {

class LoadScenes : public platform::Script {
public:
    platform::SceneName sceneName1;
    platform::SceneName sceneName2;
    platform::SceneName sceneName3;
    platform::SceneName sceneName4;
    platform::SceneName sceneName5;
    platform::SceneName sceneName6;
    platform::SceneName levelsname;

    static void describe(platform::Contract<LoadScenes>& c);

    void chap1();
    void chap2();
    void chap3();
    void chap4();
    void chap5();
    void chap6();
    void Levels();
};

}  // namespace cr::menu
