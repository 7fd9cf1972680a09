#pragma once

#include <memory>
#include <vector>

#include "race_console/clConsoleBase.h"

class clEffCourseType;

// Warns of the road ahead: while the player's nearest centre-line point lies in a
// stretch of the course's caution sheet, the stretch's sign shows; alerting signs blink
// twice and beep. The sheet is read once, when the element is built.
class clConsoleCaution : public clConsoleBase {
public:
    static constexpr int SIGN_NUM = 16;
    static constexpr int BEEP = 141;

    struct stIDParam {
        const char* name;
        bool alert;
    };
    // The signs by id, matched in this order against a record's id cell.
    static const stIDParam IDParam[SIGN_NUM];
    // The UV entry each sign shows on the sign part.
    static const int ReplaceID[SIGN_NUM];
    static const char* const CourseCSVFile[5];

    // One stretch of the sheet: centre-line points start..end (inclusive) show `id`.
    struct stStretch {
        int start;
        int end;
        int id;
    };

    clConsoleCaution(emBikeID bikeID, clSpriteManager* spriteManager);
    ~clConsoleCaution() override;
    void update() override;
    void draw() override;

    const std::vector<stStretch>& getStretches() const;
    int getState() const;
    int getSign() const;
    // Whether this frame's blink hides the sign.
    bool isBlinkHidden() const;

    // The sign id a record's id cell names: the first name of `IDParam` found in the text,
    // 0 when none is.
    static int matchSign(const std::string& cell);

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
