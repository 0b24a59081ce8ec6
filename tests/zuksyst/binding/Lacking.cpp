// The suite library without AFFILOGO.
#include "zuksyst/zuksyst.h"

extern "C" {
// A zero in the first byte is a valid empty text. Any other library function that the probe comes
// to use must be added here too, or the loader may complain of that name instead of AFFILOGO.
void VERSIONETNOM(unsigned char* r) { r[0] = 0; }
void LECODE(const unsigned char*, unsigned char* r) { r[0] = 0; }
void QUELDIR(unsigned char* r) { r[0] = 0; }
uint32_t COULTEXTE(const unsigned char*) { return 0; }
uint32_t COULBOITE(const unsigned char*) { return 0; }
uint32_t COULGRILLE(const unsigned char*) { return 0; }
uint32_t COULFOND(const unsigned char*) { return 0; }
void NOMBASE(unsigned char* r) { r[0] = 0; }
void BASELIVR(unsigned char* r) { r[0] = 0; }
void BASEELEV(unsigned char* r) { r[0] = 0; }
void BASEDOC(unsigned char* r) { r[0] = 0; }
void BASELECTEUR(unsigned char* r) { r[0] = 0; }
uint8_t AFFCHOIX(void) { return 0; }
void AFFMESSA(const unsigned char*, const unsigned char*, const unsigned char*) {}
}
