/* SPDX-FileCopyrightText: 2026 The mirror.kmx developers
 * SPDX-License-Identifier: GPL-2.0-or-later
 *
 * plug-in-band-mirror, "Band Mirror…" in GIMP 2.10's Filters → Distorts: runs the GEGL
 * operation bandmirror:band-mirror on the drawable's buffer, the same engine path as gegl's.
 * The result goes to the shadow buffer and is merged from there, as GIMP's own filters do, so
 * that the selection limits where it lands, in one undo step. */

#include <string.h>

#include <gegl.h>
#include <libgimp/gimp.h>
#include <libgimp/gimpui.h>

#define PLUG_IN_PROC   "plug-in-band-mirror"
#define PLUG_IN_BINARY "band-mirror"
#define PLUG_IN_ROLE   "band-mirror"
#define OPERATION      "bandmirror:band-mirror"

/* The band sizes the dialog and the operation accept, and a new user's values. */
#define MIN_BAND_SIZE     2
#define MAX_BAND_SIZE     100
#define DEFAULT_BAND_SIZE 10

/* The procedure's arguments after run-mode, image and drawable; also what gimp_set_data keeps
 * for Repeat and Re-show. */
typedef struct
{
  gint32 vertical;   /* 0: bands of rows, 1: bands of pixel columns */
  gint32 band_size;  /* pixels, MIN_BAND_SIZE .. MAX_BAND_SIZE */
} BandMirrorValues;

static BandMirrorValues values = { 0, DEFAULT_BAND_SIZE };

static void query (void);
static void run   (const gchar      *name,
                   gint              nparams,
                   const GimpParam  *param,
                   gint             *nreturn_vals,
                   GimpParam       **return_vals);

const GimpPlugInInfo PLUG_IN_INFO = { NULL, NULL, query, run };

MAIN ()

/* query: the procedure, its arguments and its menu place. */
static void
query (void)
{
  static const GimpParamDef args[] =
  {
    { GIMP_PDB_INT32,    "run-mode",  "The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1), RUN-WITH-LAST-VALS (2) }" },
    { GIMP_PDB_IMAGE,    "image",     "Input image" },
    { GIMP_PDB_DRAWABLE, "drawable",  "Input drawable" },
    { GIMP_PDB_INT32,    "vertical",  "Bands of pixel columns (1) or of rows (0)" },
    { GIMP_PDB_INT32,    "band-size", "Band size in pixels (2 to 100)" }
  };

  gimp_install_procedure (PLUG_IN_PROC,
                          "Mirror the picture in bands",
                          "Cuts the drawable into bands of rows, or of pixel columns, and shows in "
                          "each band the picture around it squeezed to half its height or width. "
                          "Pixels are moved whole, at the image's own precision.",
                          "The mirror.kmx developers",
                          "The mirror.kmx developers",
                          "2026",
                          "Band _Mirror…",
                          "RGB*, GRAY*",
                          GIMP_PLUGIN,
                          G_N_ELEMENTS (args), 0,
                          args, NULL);
  gimp_plugin_menu_register (PLUG_IN_PROC, "<Image>/Filters/Distorts");
}

/* The operation on the drawable's own buffer, as a graph a run or a preview renders. */
static GeglNode *
band_mirror_graph (GeglBuffer              *source,
                   const BandMirrorValues  *settings,
                   GeglNode               **operation)
{
  GeglNode *graph = gegl_node_new ();
  GeglNode *input = gegl_node_new_child (graph,
                                         "operation", "gegl:buffer-source",
                                         "buffer",    source,
                                         NULL);

  *operation = gegl_node_new_child (graph,
                                    "operation", OPERATION,
                                    "vertical",  (gboolean) settings->vertical,
                                    "band-size", (gint) settings->band_size,
                                    NULL);
  gegl_node_link (input, *operation);
  return graph;
}

/* The run: the part of the drawable the selection touches is rendered into the shadow buffer,
 * which GIMP merges through the selection. */
static void
band_mirror_apply (gint32 drawable_id)
{
  GeglBuffer   *source = gimp_drawable_get_buffer (drawable_id);
  GeglBuffer   *shadow = gimp_drawable_get_shadow_buffer (drawable_id);
  GeglNode     *operation;
  GeglNode     *graph  = band_mirror_graph (source, &values, &operation);
  GeglRectangle area;

  if (gimp_drawable_mask_intersect (drawable_id, &area.x, &area.y, &area.width, &area.height))
    {
      gegl_node_blit_buffer (operation, shadow, &area, 0, GEGL_ABYSS_NONE);
      gegl_buffer_flush (shadow);
      gimp_drawable_merge_shadow (drawable_id, TRUE);
      gimp_drawable_update (drawable_id, area.x, area.y, area.width, area.height);
    }

  g_object_unref (graph);
  g_object_unref (shadow);
  g_object_unref (source);
}

/* The preview's 8-bit form of the drawable, which gimp_preview_draw_buffer shows. */
static const Babl *
preview_format (gint32 drawable_id)
{
  const gboolean alpha = gimp_drawable_has_alpha (drawable_id);

  if (gimp_drawable_is_gray (drawable_id))
    return babl_format (alpha ? "Y'A u8" : "Y' u8");
  return babl_format (alpha ? "R'G'B'A u8" : "R'G'B' u8");
}

/* The preview's visible area of the operation's output, over the whole drawable, so that the
 * bands fall where a run puts them. */
static void
band_mirror_preview (GimpPreview *preview,
                     gpointer     drawable)
{
  const gint32  drawable_id = GPOINTER_TO_INT (drawable);
  const Babl   *format      = preview_format (drawable_id);
  const gint    bpp         = babl_format_get_bytes_per_pixel (format);
  GeglBuffer   *source      = gimp_drawable_get_buffer (drawable_id);
  GeglNode     *operation;
  GeglNode     *graph       = band_mirror_graph (source, &values, &operation);
  GeglRectangle area;
  guchar       *pixels;

  gimp_preview_get_position (preview, &area.x, &area.y);
  gimp_preview_get_size (preview, &area.width, &area.height);
  pixels = g_new (guchar, (gsize) area.width * area.height * bpp);
  gegl_node_blit (operation, 1.0, &area, format, pixels, area.width * bpp, GEGL_BLIT_DEFAULT);
  gimp_preview_draw_buffer (preview, pixels, area.width * bpp);

  g_free (pixels);
  g_object_unref (graph);
  g_object_unref (source);
}

/* The dialog: the preview, "Vertical bands" and "Band size" (slider and number). TRUE on OK. */
static gboolean
band_mirror_dialog (gint32 drawable_id)
{
  GtkWidget *dialog;
  GtkWidget *main_vbox;
  GtkWidget *preview;
  GtkWidget *toggle;
  GtkWidget *table;
  GtkObject *size;
  gboolean   run;

  gimp_ui_init (PLUG_IN_BINARY, FALSE);

  dialog = gimp_dialog_new ("Band Mirror", PLUG_IN_ROLE,
                            NULL, 0,
                            gimp_standard_help_func, PLUG_IN_PROC,
                            "_Cancel", GTK_RESPONSE_CANCEL,
                            "_OK",     GTK_RESPONSE_OK,
                            NULL);
  gtk_dialog_set_alternative_button_order (GTK_DIALOG (dialog), GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL, -1);
  gimp_window_set_transient (GTK_WINDOW (dialog));

  main_vbox = gtk_box_new (GTK_ORIENTATION_VERTICAL, 12);
  gtk_container_set_border_width (GTK_CONTAINER (main_vbox), 12);
  gtk_box_pack_start (GTK_BOX (gtk_dialog_get_content_area (GTK_DIALOG (dialog))), main_vbox, TRUE, TRUE, 0);

  preview = gimp_drawable_preview_new_from_drawable_id (drawable_id);
  gtk_box_pack_start (GTK_BOX (main_vbox), preview, TRUE, TRUE, 0);
  g_signal_connect (preview, "invalidated", G_CALLBACK (band_mirror_preview), GINT_TO_POINTER (drawable_id));

  toggle = gtk_check_button_new_with_mnemonic ("_Vertical bands");
  gtk_toggle_button_set_active (GTK_TOGGLE_BUTTON (toggle), values.vertical);
  gtk_box_pack_start (GTK_BOX (main_vbox), toggle, FALSE, FALSE, 0);
  g_signal_connect (toggle, "toggled", G_CALLBACK (gimp_toggle_button_update), &values.vertical);
  g_signal_connect_swapped (toggle, "toggled", G_CALLBACK (gimp_preview_invalidate), preview);

  table = gtk_table_new (1, 3, FALSE);
  gtk_table_set_col_spacings (GTK_TABLE (table), 6);
  gtk_box_pack_start (GTK_BOX (main_vbox), table, FALSE, FALSE, 0);
  size = gimp_scale_entry_new (GTK_TABLE (table), 0, 0, "Band _size:", 200, 4,
                               values.band_size, MIN_BAND_SIZE, MAX_BAND_SIZE, 1, 10, 0,
                               TRUE, 0, 0, NULL, NULL);
  g_signal_connect (size, "value-changed", G_CALLBACK (gimp_int_adjustment_update), &values.band_size);
  g_signal_connect_swapped (size, "value-changed", G_CALLBACK (gimp_preview_invalidate), preview);

  gtk_widget_show_all (dialog);
  run = gimp_dialog_run (GIMP_DIALOG (dialog)) == GTK_RESPONSE_OK;
  gtk_widget_destroy (dialog);
  return run;
}

/* The values of the last interactive run (the defaults before the first), the size kept in range
 * whatever the stored record holds. */
static void
load_last_values (void)
{
  gimp_get_data (PLUG_IN_PROC, &values);
  values.band_size = CLAMP (values.band_size, MIN_BAND_SIZE, MAX_BAND_SIZE);
}

/* A calling error with its message, which GIMP shows to the caller (Script-Fu prints it). */
static GimpPDBStatusType
calling_error (GimpParam *answer, gint *nreturn_vals, const gchar *message)
{
  answer[1].type          = GIMP_PDB_STRING;
  answer[1].data.d_string = (gchar *) message;
  *nreturn_vals = 2;
  return GIMP_PDB_CALLING_ERROR;
}

/* run: the arguments checked, the values from the caller, the last run or the dialog, then one
 * undo group around the operation. */
static void
run (const gchar      *name,
     gint              nparams,
     const GimpParam  *param,
     gint             *nreturn_vals,
     GimpParam       **return_vals)
{
  static GimpParam   answer[2];
  static gchar       message[256];
  GimpRunMode        run_mode;
  gint32             image_id, drawable_id;
  GimpPDBStatusType  status = GIMP_PDB_SUCCESS;

  (void) name;  /* the plug-in has one procedure */
  *nreturn_vals = 1;
  *return_vals  = answer;
  answer[0].type = GIMP_PDB_STATUS;

  if (nparams < 3)
    {
      answer[0].data.d_status = calling_error (answer, nreturn_vals, "plug-in-band-mirror takes run-mode, image, drawable, vertical and band-size");
      return;
    }
  run_mode    = param[0].data.d_int32;
  image_id    = param[1].data.d_image;
  drawable_id = param[2].data.d_drawable;
  if (! gimp_item_is_valid (drawable_id) || ! gimp_item_is_drawable (drawable_id))
    {
      g_snprintf (message, sizeof message, "plug-in-band-mirror: drawable %d does not exist", drawable_id);
      answer[0].data.d_status = calling_error (answer, nreturn_vals, message);
      return;
    }
  if (! gimp_image_is_valid (image_id))
    image_id = gimp_item_get_image (drawable_id);

  gegl_init (NULL, NULL);
  if (! gegl_has_operation (OPERATION))
    {
      answer[0].data.d_status = GIMP_PDB_EXECUTION_ERROR;
      answer[1].type          = GIMP_PDB_STRING;
      answer[1].data.d_string = "plug-in-band-mirror: GEGL has no operation " OPERATION " (is it installed?)";
      *nreturn_vals = 2;
      return;
    }

  switch (run_mode)
    {
    case GIMP_RUN_INTERACTIVE:
      load_last_values ();
      if (! band_mirror_dialog (drawable_id))
        status = GIMP_PDB_CANCEL;
      break;

    case GIMP_RUN_NONINTERACTIVE:
      if (nparams != 5)
        {
          g_snprintf (message, sizeof message, "plug-in-band-mirror takes 5 arguments, not %d", nparams);
          status = calling_error (answer, nreturn_vals, message);
          break;
        }
      if (param[3].data.d_int32 != 0 && param[3].data.d_int32 != 1)
        {
          g_snprintf (message, sizeof message, "plug-in-band-mirror: vertical is 0 or 1, not %d", param[3].data.d_int32);
          status = calling_error (answer, nreturn_vals, message);
          break;
        }
      if (param[4].data.d_int32 < MIN_BAND_SIZE || param[4].data.d_int32 > MAX_BAND_SIZE)
        {
          g_snprintf (message, sizeof message, "plug-in-band-mirror: band-size %d is not between %d and %d",
                      param[4].data.d_int32, MIN_BAND_SIZE, MAX_BAND_SIZE);
          status = calling_error (answer, nreturn_vals, message);
          break;
        }
      values.vertical  = param[3].data.d_int32;
      values.band_size = param[4].data.d_int32;
      break;

    case GIMP_RUN_WITH_LAST_VALS:
      load_last_values ();
      break;

    default:
      status = calling_error (answer, nreturn_vals, "plug-in-band-mirror: unknown run-mode");
      break;
    }

  if (status == GIMP_PDB_SUCCESS)
    {
      gimp_image_undo_group_start (image_id);
      band_mirror_apply (drawable_id);
      gimp_image_undo_group_end (image_id);
      if (run_mode != GIMP_RUN_NONINTERACTIVE)
        gimp_displays_flush ();
      if (run_mode == GIMP_RUN_INTERACTIVE)
        gimp_set_data (PLUG_IN_PROC, &values, sizeof values);
    }

  answer[0].data.d_status = status;
}
