#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

"""Flowblade's own modules without its window: its filter loader, its project objects and
property editors, its project save and load, and its render consumer.

  flowblade_driver.py filters TREE
      Loads TREE/res/filters/filters.xml as Flowblade does at start and prints each filter it
      offers: "filter<TAB>group<TAB>name<TAB>service", then one
      "property<TAB>service<TAB>name<TAB>value<TAB>args" a property.
  flowblade_driver.py save TREE CLIP PROFILE VERTICAL KEYS PROJECT
      A project of PROFILE (a profile's description) with CLIP on the first video track and
      Band Mirror on it, edited through Flowblade's property editors: the checkbox set to
      VERTICAL (0 or 1) and KEYS ("frame=pixels;...") given to the key-frame editor's writer.
      Saved as Flowblade's .flb project.
  flowblade_driver.py render TREE PROJECT OUT FRAMES
      Loads the .flb project and renders FRAMES frames of its sequence, through Flowblade's
      render consumer, as raw RGBA into OUT.
"""
import locale
import os
import sys
import time

tree = os.path.abspath(sys.argv[2])
sys.path.insert(0, tree)

import gi  # noqa: E402
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
gi.require_version("PangoCairo", "1.0")
import mlt7 as mlt  # noqa: E402

import processutils  # noqa: E402
processutils.update_sys_path(tree)

import editorpersistance  # noqa: E402
import editorstate  # noqa: E402
import mltenv  # noqa: E402
import mltfilters  # noqa: E402
import mltprofiles  # noqa: E402
import mlttransitions  # noqa: E402
import renderconsumer  # noqa: E402
import respaths  # noqa: E402
import translations  # noqa: E402
import userfolders  # noqa: E402


def start():
    """Flowblade's start-up (app.main) up to its window: folders, preferences, MLT, filters."""
    editorstate.mlt_version = mlt.LIBMLT_VERSION
    editorstate.app_running_from = editorstate.RUNNING_FROM_INSTALLATION
    userfolders.init()
    respaths.set_paths(tree)
    editorpersistance.load()
    translations.init_languages()
    translations.load_filters_translations()
    mlttransitions.init_module()
    repo = mlt.Factory().init()
    processutils.prepare_mlt_repo(repo)
    locale.setlocale(locale.LC_NUMERIC, "C")
    mltenv.check_available_features(repo)
    renderconsumer.load_render_profiles()
    mltfilters.load_filters_xml(mltenv.services)
    mlttransitions.load_compositors_xml(mltenv.transitions)
    mltfilters.replace_services(mltenv.services)
    mltprofiles.load_profile_list()
    sys.stdout.flush()


def list_filters():
    for group_name, infos in mltfilters.groups:
        for info in infos:
            print("filter\t%s\t%s\t%s" % (group_name, info.name, info.mlt_service_id))
            for name, value, _type in info.properties:
                print("property\t%s\t%s\t%s\t%s" % (info.mlt_service_id, name, value, info.property_args[name]))


def filter_info(service):
    for _group, infos in mltfilters.groups:
        for info in infos:
            if info.mlt_service_id == service:
                return info
    sys.exit("Flowblade offers no filter " + service)


def save(clip_path, profile_name, vertical, keys, project_path):
    import edit
    import persistance
    import projectdata
    import propertyedit

    profile = mltprofiles.get_profile(profile_name)
    if profile is None:
        sys.exit("Flowblade has no profile " + profile_name)
    project = projectdata.Project(profile)
    editorstate.project = project
    project.profile_desc = profile_name
    media_file = project.add_media_file(clip_path)
    seq = project.c_seq
    track = seq.tracks[seq.first_video_index]
    clip = seq.create_file_producer_clip(clip_path, media_file.name)
    edit.append_clip(track, clip, 0, media_file.length - 1)

    # What the effects panel does when the filter is added: edit.py's add-filter action.
    filter_object = seq.create_filter(filter_info("frei0r.bandmirror"))
    clip.attach(filter_object.mlt_filter)
    clip.filters.append(filter_object)

    # The panel's editors write through these objects: the checkbox's toggle and the
    # key-frame editor's writer, which converts the pixels shown into the filter's values.
    properties = propertyedit.get_filter_editable_properties(clip, filter_object, 0, track, 0)
    by_name = {p.name: p for p in properties}

    class Toggle:
        def get_active(self):
            return vertical == "1"
    by_name["0"].boolean_button_toggled(Toggle())
    key_frames = [(int(f), float(v)) for f, v in (k.split("=") for k in keys.split(";"))]
    by_name["1"].write_out_keyframes(key_frames)

    seq.update_length()
    persistance.show_messages = False
    persistance.save_project(project, project_path)
    print("saved", project_path, "band mirror properties", filter_object.properties)


def render(project_path, out_path, frames):
    import persistance
    persistance.show_messages = False
    project = persistance.load_project(project_path, False)
    project.c_seq.fix_v1_for_render()
    for f in project.c_seq.tracks[project.c_seq.first_video_index].clips[0].filters:
        print("loaded filter", f.info.mlt_service_id, f.properties)
    consumer = renderconsumer.get_mlt_render_consumer(
        out_path, project.profile,
        [("f", "rawvideo"), ("vcodec", "rawvideo"), ("pix_fmt", "rgba"), ("an", "1")])
    player = renderconsumer.FileRenderPlayer(None, project.c_seq.tractor, consumer, 0, frames - 1)
    player.start()
    deadline = time.time() + 120
    while player.is_alive() and time.time() < deadline:
        time.sleep(0.1)
    if player.is_alive():
        sys.exit("render did not finish in 120 s")
    print("rendered", out_path)


start()
command = sys.argv[1]
if command == "filters":
    list_filters()
elif command == "save":
    save(*sys.argv[3:8])
elif command == "render":
    render(sys.argv[3], sys.argv[4], int(sys.argv[5]))
else:
    sys.exit("unknown command " + command)
sys.stdout.flush()
os._exit(0)
