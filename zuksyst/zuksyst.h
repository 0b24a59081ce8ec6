#pragma once
// The suite library's C interface. Texts are length-prefixed: byte 0 is the length (at most 255),
// then that many bytes of Windows 1252; for a returned text the caller provides 256 bytes.
// Colours are 32-bit RGB values, red in the low byte.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { ZUK_TEXT_ROOM = 256 };

void VERSIONETNOM(unsigned char* result);
void LECODE(const unsigned char* iniName, unsigned char* result);
void QUELDIR(unsigned char* result);

uint32_t COULTEXTE(const unsigned char* iniName);
uint32_t COULBOITE(const unsigned char* iniName);
uint32_t COULGRILLE(const unsigned char* iniName);
uint32_t COULFOND(const unsigned char* iniName);

void NOMBASE(unsigned char* result);
void BASELIVR(unsigned char* result);
void BASEELEV(unsigned char* result);
void BASEDOC(unsigned char* result);
void BASELECTEUR(unsigned char* result);

uint8_t AFFCHOIX(void);
void AFFMESSA(const unsigned char* title, const unsigned char* line1, const unsigned char* line2);
void AFFILOGO(void);

#ifdef __cplusplus
}
#endif
