#pragma once

#include <memory>

#include "race_console/clConsoleBase.h"

class clSpriteAnime;
class clSpriteFont;

// The name and time of the best record of the course's monthly time-attack ranking,
// fixed when the element is built. Reads the race work space and the rankings.
class clConsoleMonthlyRanking : public clConsoleBase {
public:
    static constexpr int NAME_CHARS = 5;
    static constexpr int TIME_CHARS = 8;

    clConsoleMonthlyRanking(emBikeID bikeID, clSpriteManager* spriteManager);
    ~clConsoleMonthlyRanking() override;
    void update() override;
    void draw() override;

    const clSpriteAnime& getAnime() const;
    const clSpriteFont& getTimeFont(int index) const;
    const clSpriteFont& getNameFont(int index) const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
