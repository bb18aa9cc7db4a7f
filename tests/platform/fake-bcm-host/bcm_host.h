/* Declarations of the Raspberry Pi's VideoCore host library, as far as ledglow's VideoCore layer
 * calls it: written from those calls so that the layer is compiled (never linked or run) on
 * machines without the library, and cannot rot unseen. Not a copy of the library's header. */
#ifndef LEDGLOW_FAKE_BCM_HOST_H
#define LEDGLOW_FAKE_BCM_HOST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t DISPMANX_DISPLAY_HANDLE_T;
typedef uint32_t DISPMANX_UPDATE_HANDLE_T;
typedef uint32_t DISPMANX_ELEMENT_HANDLE_T;
typedef uint32_t DISPMANX_RESOURCE_HANDLE_T;
typedef uint32_t DISPMANX_PROTECTION_T;

typedef struct tag_VC_RECT_T {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
} VC_RECT_T;

typedef enum { DISPMANX_FLAGS_ALPHA_FIXED_ALL_PIXELS = 1 } DISPMANX_FLAGS_ALPHA_T;

typedef struct {
  DISPMANX_FLAGS_ALPHA_T flags;
  uint32_t opacity;
  DISPMANX_RESOURCE_HANDLE_T mask;
} VC_DISPMANX_ALPHA_T;

typedef struct DISPMANX_CLAMP_T DISPMANX_CLAMP_T;

typedef enum { DISPMANX_NO_ROTATE = 0 } DISPMANX_TRANSFORM_T;

void bcm_host_init(void);
int32_t graphics_get_display_size(const uint16_t display_number, uint32_t* width, uint32_t* height);
DISPMANX_DISPLAY_HANDLE_T vc_dispmanx_display_open(uint32_t device);
DISPMANX_UPDATE_HANDLE_T vc_dispmanx_update_start(int32_t priority);
DISPMANX_ELEMENT_HANDLE_T vc_dispmanx_element_add(
    DISPMANX_UPDATE_HANDLE_T update, DISPMANX_DISPLAY_HANDLE_T display, int32_t layer,
    const VC_RECT_T* dest_rect, DISPMANX_RESOURCE_HANDLE_T src, const VC_RECT_T* src_rect,
    DISPMANX_PROTECTION_T protection, VC_DISPMANX_ALPHA_T* alpha, DISPMANX_CLAMP_T* clamp,
    DISPMANX_TRANSFORM_T transform);
int vc_dispmanx_update_submit_sync(DISPMANX_UPDATE_HANDLE_T update);
int vc_dispmanx_element_remove(DISPMANX_UPDATE_HANDLE_T update, DISPMANX_ELEMENT_HANDLE_T element);
int vc_dispmanx_display_close(DISPMANX_DISPLAY_HANDLE_T display);

#ifdef __cplusplus
}
#endif

#endif
