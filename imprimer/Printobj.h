#pragma once
// The page-layout engine: pages laid out in inches from the sheet's top-left corner on the
// program's printer, with margins, a body zone, column stops, header and footer lines, a header
// box and a page number printed whenever a page is left.
#include "platform/print/Printer.h"

#include <QString>
#include <array>
#include <cstdint>

class TPrintObject {
public:
    using TFontStyles = zuk::FontStyles;
    static constexpr TFontStyles fsBold = zuk::fsBold;
    static constexpr TFontStyles fsItalic = zuk::fsItalic;
    static constexpr TFontStyles fsUnderline = zuk::fsUnderline;
    static constexpr TFontStyles fsStrikeOut = zuk::fsStrikeOut;

    struct TPageLine {
        QString Text; // at most 240 characters; empty prints nothing
        float Y = 0;
        int16_t Alignment = 0; // 0 left margin, 1 centred, 2 flush right
        QString FontName;      // at most 80 characters
        int16_t FontSize = 0;
        TFontStyles FontStyle = 0;
    };
    struct TPageNumberLine {
        float Y = 0;
        QString Format; // one integer directive, as in "Page: %d"; empty prints nothing
        int16_t Alignment = 0;
        QString FontName;
        int16_t FontSize = 0;
        TFontStyles FontStyle = 0;
    };
    struct TPageBox {
        float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
        uint8_t Enabled = 0;   // drawn only when 1
        uint16_t Shade = 0;    // 0 white fill, else the grey level of the low 8 bits
        int16_t PenWidth = 0;  // device pixels; 0 the thinnest line
    };
    struct TColumnStop {
        float X = 0;
        float Width = 0;
    };

    // The printer belongs to the program and outlives the engine.
    explicit TPrintObject(zuk::Printer& printer);
    // A job still open (an error cut the run short) is aborted.
    ~TPrintObject();
    TPrintObject(const TPrintObject&) = delete;
    TPrintObject& operator=(const TPrintObject&) = delete;

    void BeginPrinting();
    void FinishPrinting();

    void DefineMargins(float Top, float Bottom, float Left, float Right);
    void DefineBodyZone(float Top, float Bottom);
    void SetPrintFont(const QString& Name, int16_t Size, TFontStyles Style);
    // Col 1..20; other values change nothing.
    void DefineColumn(int16_t Col, float X, float Width);
    // Index 1..5; other values change nothing.
    void DefineHeaderLine(int16_t Index, float Y, const QString& Text, int16_t Alignment, const QString& FontName,
                          int16_t FontSize, TFontStyles FontStyle);
    void DefineFooterLine(int16_t Index, float Y, const QString& Text, int16_t Alignment, const QString& FontName,
                          int16_t FontSize, TFontStyles FontStyle);
    void DefineHeaderBox(float X1, float Y1, float X2, float Y2, uint8_t Enabled, int16_t PenWidth, uint16_t Shade);
    void DefineFooterBox(float X1, float Y1, float X2, float Y2, uint8_t Enabled, int16_t PenWidth, uint16_t Shade);
    void DefinePageNumber(float Y, const QString& Format, int16_t Alignment, const QString& FontName,
                          int16_t FontSize, TFontStyles FontStyle);
    void SetIndent(float Inches);

    // X < 0: at the left margin. Y −1: next line (may break the page), Y −2: current line,
    // Y > −0.01: that position; any other Y writes nothing.
    void PlaceText(float X, float Y, const QString& Text);
    // Col 1..20; other values write nothing.
    void PlaceInColumn(int16_t Col, float Y, const QString& Text);
    void PlaceRight(float Y, const QString& Text);
    void PlaceCentred(float Y, const QString& Text);

    void AdvanceLine();
    void ReturnToBodyTop();
    void StartNextPage();
    int16_t BodyLineCapacity() const;
    void PrintableSizePixels(int16_t& Width, int16_t& Height) const;
    int16_t LineHeightPixels() const;
    float LineHeightInches() const;
    int16_t InchesToPixelsX(float Inches) const;
    int16_t InchesToPixelsY(float Inches) const;
    float PixelsToInchesX(int16_t Pixels) const;
    float PixelsToInchesY(int16_t Pixels) const;
    void ReadDeviceMetrics();
    void SaveFont();
    void RestoreFont();
    void PrintHeaderLines();
    void PrintFooterLines();
    void PrintPageNumber();
    void FrameRectPixels(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, int16_t PenWidth, uint8_t Shade);
    void FrameRectInches(float X1, float Y1, float X2, float Y2, int16_t PenWidth);
    void ShadeRectInches(float X1, float Y1, float X2, float Y2, int16_t PenWidth, uint16_t Shade);

    // The page-number text for a page: Format applied to the number, at most 255 characters.
    static QString formatPageNumber(const QString& Format, int Page);

    int16_t TopMargin = 0;
    int16_t BottomMargin = 0;
    int16_t LeftMargin = 0;
    int16_t RightMargin = 0;
    int16_t LogPixelsY = 0;
    int16_t LogPixelsX = 0;
    int16_t PaperWidthPixels = 0;
    int16_t PaperHeightPixels = 0;
    float PaperHeightInches = 0;
    float PaperWidthInches = 0;
    int16_t GutterLeft = 0;
    int16_t GutterRight = 0;
    int16_t GutterTop = 0;
    int16_t GutterBottom = 0;
    float BodyTop = 0;
    float BodyBottom = 0;
    float CurrentY = 0;
    uint8_t AutoPageBreak = 0;
    float Indent = 0;
    QString SavedFontName; // at most 30 characters
    int16_t SavedFontSize = 0;
    TFontStyles SavedFontStyle = 0;
    zuk::TextMetric TextMetrics;
    std::array<TPageLine, 5> HeaderLines; // slots 1..5 at 0..4
    std::array<TPageLine, 5> FooterLines;
    std::array<TColumnStop, 20> Columns;  // stops 1..20 at 0..19
    TPageNumberLine PageNumberLine;
    TPageBox HeaderBox;
    TPageBox FooterBox;

private:
    void printLines(const std::array<TPageLine, 5>& lines, const TPageBox& box);
    void drawBox(const TPageBox& box);
    void placeAligned(int16_t Alignment, float Y, const QString& Text);
    void placeWithoutIndent(int16_t x, float Y, const QString& Text);

    zuk::Printer& m_printer;
    bool m_jobOpen = false;
};
