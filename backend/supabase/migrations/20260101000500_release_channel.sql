-- The update channel: published releases per platform, the users' lookup of the newest
-- one, and the admin procedures that publish and switch them. Needs the base schema and
-- procedures (profiles, admin check, audit).

-- app_releases --------------------------------------------------------------------------
create table public.app_releases (
  id bigint generated always as identity primary key,
  version text not null check (version ~ '^\d+(\.\d+){0,3}$'),
  url text not null check (url ~ '^https://'),
  sha256 text not null check (sha256 ~ '^[0-9a-f]{64}$'),
  notes text check (char_length(notes) <= 4000),
  mandatory boolean not null default false,
  active boolean not null default true,
  channel text,
  created_at timestamptz not null default now()
);
alter table public.app_releases enable row level security;
revoke all on public.app_releases from anon, authenticated;
grant select on public.app_releases to authenticated;
create policy app_releases_admin_read on public.app_releases
  for select to authenticated using (exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin));

-- releases ------------------------------------------------------------------------------
-- The manifest of the channel's active release with the highest version, or null.
create function public.latest_release_for(p_channel text) returns jsonb
language sql stable security definer set search_path = '' as $$
  select jsonb_build_object('version', r.version, 'url', r.url, 'sha256', r.sha256,
                            'notes', r.notes, 'mandatory', r.mandatory)
  from public.app_releases r
  where r.active and r.channel = p_channel
  order by string_to_array(r.version, '.')::int[] desc, r.id desc
  limit 1
$$;

create function public.admin_publish_release_for(p_channel text, v text, u text, sha text, n text, m boolean)
returns void
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.require_admin();
  v_version text := btrim(coalesce(v, ''));
  v_url text := btrim(coalesce(u, ''));
  v_digest text := lower(btrim(coalesce(sha, '')));
  v_notes text := nullif(btrim(coalesce(n, '')), '');
begin
  if p_channel is null or p_channel not in ('windows', 'android') then
    raise exception 'Geçersiz kanal.' using errcode = '22023';
  end if;
  if v_version !~ '^\d+(\.\d+){0,3}$' then
    raise exception 'Sürüm en fazla dört sayıdan oluşmalı (örn. 1.0.1).' using errcode = '22023';
  end if;
  if v_url !~ '^https://' then
    raise exception 'İndirme adresi https:// ile başlamalı.' using errcode = '22023';
  end if;
  if v_digest !~ '^[0-9a-f]{64}$' then
    raise exception 'SHA-256 64 onaltılık karakter olmalı.' using errcode = '22023';
  end if;
  if char_length(v_notes) > 4000 then
    raise exception 'Notlar en fazla 4000 karakter olabilir.' using errcode = '22023';
  end if;
  insert into public.app_releases (version, url, sha256, notes, mandatory, active, channel)
  values (v_version, v_url, v_digest, v_notes, coalesce(m, false), true, p_channel);
  perform private.audit(actor, 'publish_release', p_channel || ' ' || v_version, v_url);
end
$$;

create function public.admin_set_release_active(rid bigint, flag boolean) returns void
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.require_admin();
  v_version text;
begin
  update public.app_releases set active = coalesce(flag, false) where id = rid returning app_releases.version into v_version;
  if v_version is null then
    raise exception 'Sürüm bulunamadı.' using errcode = 'P0002';
  end if;
  perform private.audit(actor, 'set_release_active', v_version, coalesce(flag, false)::text);
end
$$;

revoke execute on function
  public.latest_release_for(text), public.admin_publish_release_for(text, text, text, text, text, boolean),
  public.admin_set_release_active(bigint, boolean)
from public, anon, authenticated;
grant execute on function public.latest_release_for(text) to anon, authenticated;
grant execute on function
  public.admin_publish_release_for(text, text, text, text, text, boolean), public.admin_set_release_active(bigint, boolean)
to authenticated;

revoke all on all sequences in schema public from anon;
