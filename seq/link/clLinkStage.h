#pragma once

#include <span>

#include "common/sprite/clSpriteAnime.h"

// The stage behind the linked cabinets' panels (battle information, versus line-up): it
// waits without a course, and shows a battle's course either at once or after a short
// arrival. It holds the five courses' pictures loaded while it exists.
class clLinkStage {
public:
    enum emState {
        COURSE = 0,
        NO_COURSE = 1,
        ARRIVAL = 2,
    };
    static constexpr int ANIME = 101;
    // Hidden until a course arrives.
    static constexpr int ARRIVAL_PART = 1068;
    static constexpr int COURSE_NUM = 5;

    // Waiting, with `hidden` parts hidden.
    explicit clLinkStage(std::span<const int> hidden);
    ~clLinkStage();
    clLinkStage(const clLinkStage&) = delete;
    clLinkStage& operator=(const clLinkStage&) = delete;

    // Course 0..4 shown at once.
    void show(int course);
    // Course 0..4 shown after the arrival, with the arrival part.
    void arrive(int course);
    void update();
    void draw() { m_sprite.draw(); }

    int getState() const { return m_state; }
    const clSpriteAnime& getSprite() const { return m_sprite; }

private:
    void setCourse_(int course);

    clSpriteAnime m_sprite;
    int m_state = NO_COURSE;
};
