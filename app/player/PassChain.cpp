/*
 * Builds and runs the passes of a multipass shader plan. build compiles one program per pass. use
 * shares each pass's pictures, then locates its uniforms and sampler inputs, and replaces the
 * chain's passes and buffers only when every pass's pictures could be shared. draw remakes the
 * buffers when the canvas size changes, then draws each pass into its buffer or onto the screen.
 * Each pass's inputs are bound to the units after its pictures, and a buffer is swapped right
 * after its pass. take passes uniform lines on both to the stored values and to every pass.
 */
#include "PassChain.h"

#include <algorithm>
#include <cmath>

#include "ProgramUniforms.h"
#include "ofLog.h"

bool PassChain::build(const PassPlan& plan, bool es300Context, std::vector<ofShader>& programs,
                      std::string& failure) {
  programs.clear();
  // The first pass that fails to build stops the loop. `programs` then holds the programs built so
  // far, and `failure` holds the reason.
  for (const PassPlan::Pass& pass : plan.passes) {
    programs.emplace_back();
    if (!pass.shader.build(programs.back(), es300Context, failure)) return false;
  }
  return true;
}

bool PassChain::use(const PassPlan& plan, std::vector<ofShader> programs,
                    const PlayerTextures& library, bool es300Context, std::string& missing) {
  // The passes are made in a local vector, and no member changes before the pictures are shared. A
  // missing picture therefore leaves the running chain as it was.
  std::vector<Pass> made(plan.passes.size());
  for (size_t i = 0; i < plan.passes.size(); i++) {
    if (!library.share(plan.passes[i].pictures, made[i].pictures, missing)) return false;
  }
  GLint units = 0;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
  es300 = es300Context;
  // This is reset here so that locateInputs can set it when any pass samples the keyboard.
  keyboardRead = false;
  for (size_t i = 0; i < plan.passes.size(); i++) {
    const PassPlan::Pass& planned = plan.passes[i];
    Pass& pass = made[i];
    const GLuint program = programs[i].getProgram();
    const ofShaderDialect dialect = planned.shader.getDialect();
    const std::string& name = planned.shader.getFragmentName();
    pass.target = planned.target;
    // Only these two dialects get their mouse coordinates scaled to the size of a buffer they draw
    // into.
    pass.scalesPointer =
        dialect == ofShaderDialect::Shadertoy || dialect == ofShaderDialect::GlslViewer;
    pass.program.use(programs[i], dialect, pass.pictures.firstFreeUnit(), name);
    pass.pictures.upload(dialect, es300Context);
    // --texture's pictures go to every pass: only the screen's says which ones it leaves out.
    pass.pictures.locate(program, name, planned.target < 0);
    // Each pass starts from the values already taken, so uniform lines read before this use still
    // apply.
    pass.fed = fedValues;
    pass.fed.locate(program, name, dialect);
    // The unit at firstFreeUnit() goes to the program's own use, so buffer and keyboard inputs
    // start one unit after it.
    locateInputs(pass, planned, program, pass.pictures.firstFreeUnit() + 1, es300Context);
    // The warning is given at most once per pass, at the first input whose unit is beyond
    // GL_MAX_TEXTURE_IMAGE_UNITS.
    for (const Input& input : pass.inputs) {
      if (input.unit < units) continue;
      ofLogWarning("PassChain") << name << ": a sampler reads black: the pictures and buffers "
                                << "take every texture unit this GPU has (" << units << ")";
      break;
    }
  }
  passes = std::move(made);
  held.clear();
  buffers.clear();
  for (const PassPlan::Buffer& planned : plan.buffers) {
    Buffer buffer;
    buffer.scale = planned.scale;
    buffers.push_back(std::move(buffer));
  }
  // A buffer makes mipmaps after its pass whenever any input of any pass reads it with the
  // GL_LINEAR_MIPMAP_LINEAR min filter.
  for (const Pass& pass : passes) {
    for (const Input& input : pass.inputs) {
      if (input.source == PassPlan::Source::Buffer && input.minFilter == GL_LINEAR_MIPMAP_LINEAR) {
        buffers[static_cast<size_t>(input.buffer)].mipmaps = true;
      }
    }
  }
  // A 0x0 size makes the next draw remake every buffer at the canvas size, since that size will
  // differ.
  buffersWidth = buffersHeight = 0;  // made, black, for the next frame
  return true;
}

void PassChain::locateInputs(Pass& pass, const PassPlan::Pass& planned, GLuint program,
                             int firstUnit, bool es300Context) {
  const ProgramUniforms declared(program);
  int unit = firstUnit;
  for (const PassPlan::Input& wanted : planned.inputs) {
    const ProgramUniforms::Uniform* sampler = declared.find(wanted.sampler);
    // A sampler the program does not declare, or declares with another type, takes no unit, so the
    // units stay consecutive over the inputs that are used.
    if (sampler == nullptr || sampler->type != GL_SAMPLER_2D) continue;
    Input input;
    input.sampler = sampler->location;
    input.unit = unit++;
    input.source = wanted.source;
    input.buffer = wanted.buffer;
    TextureSpec::Sampling sampling = wanted.sampling;
    const bool buffer = wanted.source == PassPlan::Source::Buffer;
    // OpenGL ES 2.0 repeats and mipmaps only sides of powers of two, which a buffer the size of
    // the picture seldom has.
    if (buffer && !es300Context &&
        (sampling.wrap != TextureSpec::Wrap::Clamp ||
         sampling.filter == TextureSpec::Filter::Mipmap)) {
      ofLogNotice("PassChain") << planned.shader.getFragmentName() << ": " << wanted.sampler
                               << " reads its buffer clamped"
                               << (sampling.filter == TextureSpec::Filter::Mipmap
                                       ? ", without mipmaps"
                                       : "")
                               << ": OpenGL ES 2.0 does no more with buffers of any size";
      sampling.wrap = TextureSpec::Wrap::Clamp;
      if (sampling.filter == TextureSpec::Filter::Mipmap) {
        sampling.filter = TextureSpec::Filter::Linear;
      }
    }
    input.wrap = PlayerTextures::wrapOf(sampling.wrap);
    input.minFilter = PlayerTextures::filterOf(sampling.filter);
    // The mag filter cannot use mipmaps, so every filter but Nearest magnifies linearly.
    input.magFilter = sampling.filter == TextureSpec::Filter::Nearest ? GL_NEAREST : GL_LINEAR;
    PlayerTextures::locateSize(declared, program, wanted.sampler, input.resolution,
                               input.resolutionValues);
    if (wanted.source == PassPlan::Source::Keyboard) keyboardRead = true;
    pass.inputs.push_back(input);
  }
}

void PassChain::take(const std::vector<UniformLine::Value>& values) {
  fedValues.take(values);
  // Both are updated: `fedValues` for passes made by a later use, and each current pass for the
  // next frame.
  for (Pass& pass : passes) pass.fed.take(values);
}

void PassChain::makeBuffers(int width, int height) {
  // The format is chosen once per chain, at the first makeBuffers, which runs inside draw while a
  // context is current.
  if (!formatChosen) {
    formatChosen = true;
    format = PassBuffer::chooseFormat(es300);
    if (format.floating) {
      ofLogNotice("PassChain") << "buffers in floating point (" << format.name
                               << (format.linear ? ")" : ", sampled without filtering)");
    } else {
      ofLogWarning("PassChain")
          << "buffers with 8 bits per channel (RGBA8): this context draws into no floating-point "
             "texture, so buffers keep values from 0 to 1 in steps of 1/255";
    }
  }
  // Half floats without linear filtering are sampled nearest by every buffer input, and this
  // replaces even a mipmap filter.
  if (!format.linear) {
    for (Pass& pass : passes) {
      for (Input& input : pass.inputs) {
        if (input.source != PassPlan::Source::Buffer) continue;
        input.minFilter = input.magFilter = GL_NEAREST;
      }
    }
  }
  buffersWidth = width;
  buffersHeight = height;
  for (size_t i = 0; i < buffers.size(); i++) {
    Buffer& buffer = buffers[i];
    // A scale of 0.5 on a 1920x1080 canvas gives 960x540 (rounded). The lower limit of 1 keeps a
    // tiny scale at 1x1 instead of an empty texture.
    const int sized[2] = {std::max(1, static_cast<int>(std::lround(width * buffer.scale))),
                          std::max(1, static_cast<int>(std::lround(height * buffer.scale)))};
    // A buffer that cannot be made stays unmade, and draw skips the pass drawing into it. The size
    // is still recorded, so nothing is retried until the canvas size changes.
    if (!buffer.buffer.make(sized[0], sized[1], format)) {
      ofLogError("PassChain") << "buffer " << i << " (" << sized[0] << "x" << sized[1]
                              << ") cannot be made: GL draws into no such texture; its pass "
                                 "is left out";
    }
  }
}

void PassChain::draw(const DialectUniforms::Frame& frame) {
  // On a canvas the buffers hold the whole of it: the passes read them at its coordinates.
  const CanvasView canvas = frame.canvasOrWhole();
  GLint screen = 0;
  GLint viewport[4] = {};
  if (!buffers.empty()) {
    // Buffers are remade only when the canvas size changes. make clears them, so they start black
    // again.
    if (canvas.width != buffersWidth || canvas.height != buffersHeight) {
      makeBuffers(canvas.width, canvas.height);
    }
    // The screen's framebuffer and viewport are saved here so that each screen pass can return to
    // them after a buffer pass.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    glGetIntegerv(GL_VIEWPORT, viewport);
  }
  if (keyboardRead) keyboard.update();
  for (Pass& pass : passes) {
    // Each pass gets its own copy of the frame, so one buffer pass's size and mouse changes never
    // reach a later pass.
    DialectUniforms::Frame values = frame;
    if (pass.target >= 0) {
      const PassBuffer& buffer = buffers[static_cast<size_t>(pass.target)].buffer;
      if (!buffer.isMade()) continue;
      buffer.beginDrawing();
      values.width = buffer.width();
      values.height = buffer.height();
      values.canvas = CanvasView();  // a buffer is drawn whole
      // The x values of the mouse (indices 0 and 2) are scaled by the buffer's width over the
      // canvas's, and the y values (1 and 3) by the heights.
      if (pass.scalesPointer && canvas.width > 0 && canvas.height > 0) {
        const double across = values.width / canvas.width, up = values.height / canvas.height;
        for (int i = 0; i < 4; i++) values.mouse[i] *= i % 2 == 0 ? across : up;
      }
    } else if (!buffers.empty()) {
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
      glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    pass.program.begin(values);
    pass.pictures.bind();
    bindInputs(pass);
    pass.fed.feed();
    pass.program.end(values, frame.width, frame.height);
    if (pass.target >= 0) {
      Buffer& buffer = buffers[static_cast<size_t>(pass.target)];
      // The swap comes right after the pass, so later passes in this frame read what it has just
      // drawn. The same pass reads it as its own previous frame on the next frame.
      buffer.buffer.endDrawing(buffer.mipmaps);
    }
  }
  // New presses are cleared only after every pass has seen them.
  if (keyboardRead) keyboard.frameDone();
}

void PassChain::bindInputs(const Pass& pass) const {
  for (const Input& input : pass.inputs) {
    const bool fromKeyboard = input.source == PassPlan::Source::Keyboard;
    // A buffer index exists only for buffer inputs; keyboard inputs have none.
    const PassBuffer* buffer =
        fromKeyboard ? nullptr : &buffers[static_cast<size_t>(input.buffer)].buffer;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(input.unit));
    glBindTexture(GL_TEXTURE_2D, fromKeyboard ? keyboard.id() : buffer->lastFrame());
    // The sampling is set again at every bind, because one texture may be read by several inputs
    // that sample it differently.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, input.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, input.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, input.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, input.magFilter);
    glUniform1i(input.sampler, input.unit);
    const float size[2] = {
        static_cast<float>(fromKeyboard ? KeyboardTexture::kKeys : buffer->width()),
        static_cast<float>(fromKeyboard ? 3 : buffer->height())};
    // The size uniform is set as a vec2, or as a vec3 with 1 as its third value. With any other
    // count, nothing is set.
    if (input.resolutionValues == 2) glUniform2f(input.resolution, size[0], size[1]);
    if (input.resolutionValues == 3) glUniform3f(input.resolution, size[0], size[1], 1.0f);
  }
  // The active unit is left at 0, which later single-texture binds take for granted.
  glActiveTexture(GL_TEXTURE0);
}

GLuint PassChain::bufferTexture(size_t index) const {
  // An index beyond the buffers gives 0, the name of no texture.
  return index < buffers.size() ? buffers[index].buffer.lastFrame() : 0;
}
